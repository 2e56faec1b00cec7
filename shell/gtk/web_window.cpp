/*
 * Builds one application window around one web view and forwards the Window interface's calls to
 * them. The constructor sizes the window, attaches the view's helpers and connects "destroy", and
 * only then loads the URL and shows the window. GTK owns both widgets. The "destroy" handler nulls
 * window_ and view_, so every later call sees a closed handle and gets kClosed, an empty string,
 * false, or nothing done. The destructor destroys a window that is still open.
 */
#include "shell/gtk/web_window.h"

#include "shell/gtk/accessibility.h"
#include "shell/gtk/app_notice.h"
#include "shell/gtk/bridge.h"
#include "shell/gtk/fullscreen.h"
#include "shell/gtk/history_navigation.h"
#include "shell/gtk/key_order.h"
#include "shell/gtk/leave_guard.h"
#include "shell/gtk/window_state_gtk.h"

namespace ondrel::shell::gtk {

namespace {

// The failure message shared by the calls that need a live window or view.
constexpr const char* kClosed = "the window is closed";

// The context and the content manager are given as construction properties, so the view uses them
// from the start.
WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* manager) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", manager, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Developer extras make the inspector available to open_devtools and the other devtools calls
  // below.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  // Asked for by origin (camera and microphone in a question); off, the
  // engine refuses getUserMedia without asking.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  return view;
}

}  // namespace

WebWindow::WebWindow(GtkApplication* app, WebKitWebContext* context,
                     WebKitUserContentManager* content_manager, const WindowSpec& spec,
                     const ViewServices& services, std::function<void()> on_destroyed)
    : label_(spec.label), on_destroyed_(std::move(on_destroyed)) {
  window_ = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window_, spec.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(spec.width), static_cast<int>(spec.height));
  // Zeroed first: with GDK_HINT_MIN_SIZE, GTK reads only the two minimum fields.
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(spec.min_width);
  hints.min_height = static_cast<int>(spec.min_height);
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  // This gets the same minimum and runs before the window is shown, as remember_window_state
  // requires. It may replace the default size set above.
  if (spec.remember_size) remember_window_state(window_, {hints.min_width, hints.min_height});
  hide_menu_bar_while_fullscreen(GTK_APPLICATION_WINDOW(window_));

  view_ = make_web_view(context, content_manager);
  name_web_view_for_screen_readers(view_);
  bind_bridge_web_view(view_);
  prepare_page_view(view_, services);
  navigate_history_by_keys_and_buttons(view_);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  install_page_first_key_order(window_);
  ask_page_before_closing(window_, view_, /*page_may_close=*/false);
  // Connected with this as data, which lets the destructor disconnect exactly this object's
  // handlers.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  // The load starts only after every helper is attached and "destroy" is connected.
  webkit_web_view_load_uri(view_, spec.url.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

WebWindow::~WebWindow() {
  if (window_) {
    // Disconnecting first keeps on_destroy from running during gtk_widget_destroy, so
    // on_destroyed_ is not called from the destructor.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void WebWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WebWindow*>(data);
  self->window_ = nullptr;
  self->view_ = nullptr;
  // Moving the callback out empties on_destroyed_, so it runs at most once.
  if (auto callback = std::move(self->on_destroyed_)) callback();
}

Status WebWindow::set_title(const std::string& title) {
  if (!window_) return Status::failure(kClosed);
  gtk_window_set_title(window_, title.c_str());
  return Status::success();
}

std::string WebWindow::title() const {
  // A closed window and a window without a title both give "".
  const char* title = window_ ? gtk_window_get_title(window_) : nullptr;
  return title ? title : "";
}

void WebWindow::request_focus() {
  if (window_) gtk_window_present(window_);
}

// Fire and forget: no callback is passed, so the result and any script error are dropped. Success
// only means the script was handed to the view.
Status WebWindow::evaluate_script(std::string script) {
  if (!view_) return Status::failure(kClosed);
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  return Status::success();
}

std::string WebWindow::current_url() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

bool WebWindow::has_live_page() const { return view_ && shows_live_page(view_); }

void WebWindow::reload() {
  if (view_) webkit_web_view_reload(view_);
}

bool WebWindow::is_devtools_open() const {
  if (!view_) return false;
  // The inspector has a web view of its own only while it is loaded, and that is what counts as
  // open.
  return webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(view_)) != nullptr;
}

void WebWindow::open_devtools() {
  if (view_) webkit_web_inspector_show(webkit_web_view_get_inspector(view_));
}

void WebWindow::close_devtools() {
  if (view_) webkit_web_inspector_close(webkit_web_view_get_inspector(view_));
}

}  // namespace ondrel::shell::gtk
