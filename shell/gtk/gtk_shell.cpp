/*
 * Runs the app as a GtkApplication. The constructor builds the application object, menu actions,
 * dialogs, opener and facilities; run() registers for single-instance use and enters the loop; and
 * the first activation sets up the web context and everything hung on it. Windows can be made only
 * after that, since create_window needs the context. Each window gets a content manager carrying
 * the page bridge and page glue, whose calls pass through handle_call to the facilities or the
 * builder's command handler. Application events reach the caller's callback through emit, which
 * does nothing until run() stores it.
 */
#include "shell/gtk/gtk_shell.h"

#include <string_view>

#include "core/diagnostic.h"
#include "core/glib_ptr.h"
#include "shell/facilities/call_routing.h"
#include "shell/gtk/accessibility.h"
#include "shell/gtk/bridge.h"
#include "shell/gtk/dialogs_gtk.h"
#include "shell/gtk/downloads_gtk.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/facilities/page_changes.h"
#include "shell/gtk/facilities/page_glue.h"
#include "shell/gtk/fullscreen.h"
#include "shell/gtk/load_failure.h"
#include "shell/gtk/local_scheme.h"
#include "shell/gtk/menu_gtk.h"
#include "shell/gtk/opener_gtk.h"
#include "shell/gtk/page_printing.h"
#include "shell/gtk/page_recovery.h"
#include "shell/gtk/spell_checking.h"
#include "shell/gtk/spelling_dictionaries.h"
#include "shell/gtk/web_data.h"
#include "shell/gtk/web_extensions.h"
#include "shell/gtk/web_process_sandbox.h"

namespace ondrel::shell::gtk {

namespace {

GdkPixbuf* pixbuf_from(const Icon& icon) {
  // The buffer must hold packed RGBA, 4 bytes per pixel with unpadded rows. For example, 16×16
  // needs exactly 1024 bytes. A mismatch or a zero width gives null, and no icon is set.
  if (icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4 || icon.width == 0)
    return nullptr;
  core::BytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                   icon.height, icon.width * 4);
}

// D-Bus activation starts the app with this option (the service file's
// Exec): it then waits on the bus for the Activate or Open call that started
// it instead of activating itself.
bool started_as_service(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--gapplication-service") return true;
  return false;
}

}  // namespace

// With G_APPLICATION_HANDLES_OPEN, launches with documents arrive through on_open rather than
// on_activate.
GtkShell::GtkShell(Builder builder, Config config, int argc, char** argv)
    : builder_(std::move(builder)),
      config_(std::move(config)),
      program_(argc > 0 ? argv[0] : "ondrel"),
      app_(gtk_application_new(
          config_.identifier.c_str(),
          started_as_service(argc, argv)
              ? GApplicationFlags(G_APPLICATION_HANDLES_OPEN | G_APPLICATION_IS_SERVICE)
              : G_APPLICATION_HANDLES_OPEN)),
      menu_actions_(app_.get()),
      dialogs_(make_dialogs()),
      opener_(make_opener()) {
  // The facilities look windows up through these two callbacks at call time, so they only ever see
  // windows still open.
  facilities_ =
      make_gtk_facilities(*this, config_,
                          {[this](std::string_view label) { return windows_.find_open(label); },
                           [this] { return windows_.open_labels(); }},
                          menu_actions_);
  add_fullscreen_key(menu_actions_);
  // A service is set up at its first activation, which may come much later:
  // it checks then.
  if (!started_as_service(argc, argv)) sandbox_check_.start();
  // All three handlers take this as user data; the destructor disconnects them by that same
  // pointer.
  g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(app_.get(), "open", G_CALLBACK(on_open), this);
  g_signal_connect(app_.get(), "shutdown", G_CALLBACK(on_shutdown), this);
}

// Windows are dropped while the shell their callbacks use is still whole. Then the handlers are
// cut, so no later application signal reaches this object.
GtkShell::~GtkShell() {
  windows_.clear();
  g_signal_handlers_disconnect_by_data(app_.get(), this);
}

int GtkShell::run(RunCallback callback) {
  callback_ = std::move(callback);
  auto* app = G_APPLICATION(app_.get());
  core::ErrorSlot error;
  bool remote = false;
  // Created before the loop runs because on_open uses it without a check.
  open_calls_ = std::make_unique<OpenCallWatch>(config_.identifier);
  if (!g_application_register(app, nullptr, error.out()))
    core::write_diagnostic(std::string("running without single-instance support: ") +
                           error.get()->message);
  else
    remote = g_application_get_is_remote(app);
  // A second launch hands its documents to the running instance (as "open",
  // or "activate" when there are none) and ends; the first one runs with no
  // documents on GApplication's command line, since it already took its own.
  std::vector<char*> argv{program_.data()};
  if (remote)
    for (auto& document : builder_.documents) argv.push_back(document.data());
  argv.push_back(nullptr);
  // argc excludes the trailing null; for example, a remote launch with two documents passes 3.
  return g_application_run(app, static_cast<int>(argv.size() - 1), argv.data());
}

void GtkShell::on_activate(GApplication*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // A later activation, such as a second launch without documents, only brings the existing
  // windows forward.
  if (self->set_up_) return self->present_windows();
  // Set first, so on_open, which calls this while set_up_ is false, never sets up twice.
  self->set_up_ = true;
  set_application_display_name(self->config_.product_name);
  if (!self->config_.default_window_icon.rgba.empty()) {
    GObjectPtr<GdkPixbuf> icon(pixbuf_from(self->config_.default_window_icon));
    if (icon) gtk_window_set_default_icon(icon.get());
  }
  // Everything below hangs on this context, and create_window refuses until it exists.
  self->context_ = GObjectPtr<WebKitWebContext>(create_web_context());
  load_web_extensions(self->context_.get());
  self->site_permissions_ = std::make_shared<SitePermissions>(self->config_.permissions.contexts);
  grant_suite_notifications(self->context_.get(), *self->site_permissions_);
  self->notifications_ = std::make_unique<DesktopNotifications>(
      G_APPLICATION(self->app_.get()), self->config_.identifier,
      [self] { self->present_windows(); });
  // A message returned here is written as a diagnostic and set-up goes on.
  if (auto unconfined = self->sandbox_check_.enable(self->context_.get()))
    core::write_diagnostic(*unconfined);
  register_local_scheme(self->context_.get(), "ondrel", self->config_.packed_assets);
  handle_downloads(self->context_.get(), self->tasks_, *self->dialogs_, self->downloads_);
  if (self->builder_.setup) {
    Status status = self->builder_.setup(*self);
    if (!status.ok()) {
      // The set-up step decides how a failure ends the process; if it
      // returns, stop the loop with a failure status.
      core::write_diagnostic("set-up failed: " + status.message());
      g_application_quit(G_APPLICATION(self->app_.get()));
      return;
    }
  }
  // Ready follows only a successful set-up, so the callback may create windows from it.
  self->emit(event::Ready{});
}

void GtkShell::on_open(GApplication* application, GFile** files, gint count, gchar*,
                       gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // Started by D-Bus activation with documents: set up as a launch would.
  if (!self->set_up_) on_activate(application, data);
  event::DocumentsOpened opened;
  // The URIs are collected first and the event is emitted last, after the windows have been
  // brought forward.
  opened.urls = self->open_calls_->uris(files, count);
  self->present_windows();
  self->emit(opened);
}

void GtkShell::on_shutdown(GApplication*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  self->downloads_.cancel_all();
  self->emit(event::Exit{});
}

void GtkShell::present_windows() {
  for (auto& window : windows_.all()) window->request_focus();
}

void GtkShell::emit(const AppEvent& event) {
  if (callback_) callback_(*this, event);
}

std::shared_ptr<Window> GtkShell::window(std::string_view label) {
  return windows_.find_open(label);
}

Result<std::shared_ptr<Window>> GtkShell::create_window(const WindowSpec& spec) {
  using R = Result<std::shared_ptr<Window>>;
  if (!context_) return R::failure("the application is not running");
  // Labels are unique; a duplicate is rejected before a content manager is built.
  if (windows_.contains(spec.label))
    return R::failure("a window labelled '" + spec.label + "' already exists");
  GObjectPtr<WebKitUserContentManager> manager(create_bridge_content_manager(
      spec.label, [this](CommandCall call) { handle_call(std::move(call)); }));
  // The glue scripts call the bridge, so they are added after the manager already carries it.
  install_page_glue(manager.get(), builder_.facilities, config_.permissions.contexts);
  add_print_relay(manager.get());
  std::string label = spec.label;
  ViewServices services;
  services.open_in_browser = [this](const std::string& url) {
    // The launcher is waited for off the main thread; a browser that cannot
    // start is not reported, as with the menu's links.
    tasks_.spawn([this, url] { (void)opener_->open_url(url); });
  };
  services.permissions = site_permissions_;
  services.notifications = notifications_.get();
  services.korean_families = &korean_faces_.families();
  services.open_dropped_documents = [this](const std::vector<std::string>& file_uris) {
    emit(event::DocumentsOpened{file_uris});
  };
  // During a quit begun by close_windows_then_quit, the window whose destruction empties the
  // registry ends the app.
  auto on_destroyed = [this, label] {
    emit(event::ExitRequested{});
    windows_.remove(label);
    if (quitting_ && windows_.open_labels().empty()) quit();
  };
  auto window = std::make_shared<WebWindow>(app_.get(), context_.get(), manager.get(), spec,
                                            services, on_destroyed);
  windows_.add(window);
  // Every new document in this view tells the facilities that this label's page changed.
  watch_new_documents(window->web_view(), [this, label] { facilities_->page_changed(label); });
  print_at_once(window->web_view());
  recover_from_page_crashes(window->web_view(), config_.packed_assets);
  show_load_failures(window->web_view(), config_.packed_assets);
  // Spell checking is set up once for the whole context, tied to the first window's first load.
  if (!spell_checking_scheduled_) {
    spell_checking_scheduled_ = true;
    set_up_spell_checking_after_first_load(context_.get(), window->web_view());
  }
  return std::shared_ptr<Window>(window);
}

Status GtkShell::set_menu_bar(const MenuBar& bar) {
  auto targets = std::make_shared<MenuTargets>();
  targets->prefix = "cmd";
  // Each activated command item is passed by id to every menu listener.
  targets->command = [this](const std::string& id, GSimpleAction*) {
    // A copy: a listener may add listeners.
    auto listeners = menu_listeners_;
    for (auto& listener : listeners) listener(*this, id);
  };
  // The window is looked up by label when the item is activated; a closed or unknown label gives
  // null.
  targets->window = [this](const std::string& label) -> GtkWindow* {
    auto window = windows_.find(label);
    return window ? window->gtk_window() : nullptr;
  };
  targets->quit = [this] { close_windows_then_quit(); };
  auto built = build_menu_bar(app_.get(), bar, std::move(targets));
  if (!built.ok()) return Status::failure(built.message());
  install_menu_bar(menu_actions_, "bar", std::move(built.value()));
  return Status::success();
}

void GtkShell::add_menu_listener(MenuListener listener) {
  menu_listeners_.push_back(std::move(listener));
}

// g_application_quit stops the loop, and the shutdown signal then runs on_shutdown, which cancels
// downloads and emits Exit.
void GtkShell::quit() {
  emit(event::ExitRequested{});
  g_application_quit(G_APPLICATION(app_.get()));
}

void GtkShell::close_windows_then_quit() {
  auto open = windows_.open_labels();
  // With no window open, the app quits at once; otherwise quitting_ makes the last window's
  // destruction call quit.
  if (open.empty()) return quit();
  // Each window asks its page first; the last one to close ends the app.
  quitting_ = true;
  for (const auto& label : open)
    if (auto window = windows_.find_open(label)) gtk_window_close(window->gtk_window());
}

void GtkShell::handle_call(CommandCall call) {
  // Every page call from every window's bridge ends here; route_page_call chooses between the
  // facilities and the builder's command handler.
  facilities::route_page_call(*this, *facilities_, builder_.command_handler, std::move(call));
}

}  // namespace ondrel::shell::gtk

namespace ondrel::shell {

Result<std::unique_ptr<Application>> build_application(Builder builder, Config config, int argc,
                                                       char** argv) {
  using R = Result<std::unique_ptr<Application>>;
  // An identifier GLib rejects, such as one without a dot, fails before anything is built.
  if (!g_application_id_is_valid(config.identifier.c_str()))
    return R::failure("invalid application identifier '" + config.identifier + "'");
  // The dictionary order is set before the shell and its web context exist.
  gtk::put_own_dictionaries_first();
  return R(std::make_unique<gtk::GtkShell>(std::move(builder), std::move(config), argc, argv));
}

}  // namespace ondrel::shell
