#include "shell/gtk/page_printing.h"

#include <memory>
#include <string>

#include "shell/bridge/scripts/page_scripts.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kPrintingKey[] = "ondrel-printing";
// An isolated world, out of page scripts' reach. A page that sends the steps'
// events itself gets at most the print dialog, as print() gives it.
constexpr char kPrintWorld[] = "ondrel-print";
constexpr char kPrintHandler[] = "ondrelPrint";

// What one view's pages are doing with print(), owned by its content manager.
struct Printing {
  GWeakRef view;
  bool in_call = false;         // between a call's "start" and "end"
  bool engine_printed = false;  // the engine began printing during that call
  bool owed = false;            // the engine still owes a print the app has shown
  bool dialog_open = false;     // the app's print dialog, open or about to be

  Printing() { g_weak_ref_init(&view, nullptr); }
  ~Printing() { g_weak_ref_clear(&view); }
};

Printing* printing_of(WebKitUserContentManager* manager) {
  return static_cast<Printing*>(g_object_get_data(G_OBJECT(manager), kPrintingKey));
}

void release_when_finished(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

// The print dialog for the view's page as it is now, and the printing after it.
// `data` is the content manager, which the idle source holds a reference to.
gboolean show_print_dialog(gpointer data) {
  auto& printing = *printing_of(static_cast<WebKitUserContentManager*>(data));
  GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_weak_ref_get(&printing.view)));
  GtkWidget* window = view ? gtk_widget_get_toplevel(GTK_WIDGET(view.get())) : nullptr;
  if (!window || !GTK_IS_WINDOW(window)) {
    printing.dialog_open = false;
    return G_SOURCE_REMOVE;
  }
  GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view.get()));
  const auto response = webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(window));
  printing.dialog_open = false;
  // The pages are drawn and sent after the dialog has closed.
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
    g_signal_connect(operation.release(), "finished", G_CALLBACK(release_when_finished), nullptr);
  return G_SOURCE_REMOVE;
}

void on_step(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer data) {
  auto& printing = *static_cast<Printing*>(data);
  core::CharPtr step(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  if (std::string(step.get()) == "start") {
    printing.in_call = true;
    printing.engine_printed = false;
    return;
  }
  if (!printing.in_call) return;
  printing.in_call = false;
  if (printing.engine_printed) return;
  printing.owed = true;              // the engine prints the call once nothing is in flight
  if (printing.dialog_open) return;  // the one open prints the page as it is
  printing.dialog_open = true;
  // Shown from the main loop, not from inside the message's delivery.
  g_idle_add_full(G_PRIORITY_DEFAULT, show_print_dialog, g_object_ref(manager), g_object_unref);
}

// The engine prints: during a call (its dialog, holding the page's script, as
// always), or a call it held back, which the app has shown already.
gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto& printing = *static_cast<Printing*>(data);
  if (printing.in_call) {
    printing.engine_printed = true;
    printing.owed = false;  // the engine forgets a held-back call when it prints
    return FALSE;
  }
  const bool owed = printing.owed;
  printing.owed = false;
  return owed;
}

// A new document, or none, owes nothing.
void forget_calls(Printing& printing) {
  printing.in_call = printing.engine_printed = printing.owed = false;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) forget_calls(*static_cast<Printing*>(data));
}

void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  forget_calls(*static_cast<Printing*>(data));
}

void add_top_frame_script(WebKitUserContentManager* manager, const std::string& source,
                          const char* world) {
  constexpr auto kFrames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto kTime = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  UserScriptPtr script(
      world ? webkit_user_script_new_for_world(source.c_str(), kFrames, kTime, world, nullptr,
                                               nullptr)
            : webkit_user_script_new(source.c_str(), kFrames, kTime, nullptr, nullptr));
  webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace

void add_print_relay(WebKitUserContentManager* manager) {
  auto* printing = set_owned_data(manager, kPrintingKey, std::make_unique<Printing>());
  // The relay first, so it listens before the page's print() can tell anything.
  add_top_frame_script(
      manager,
      bridge::print_relay_script(std::string("window.webkit.messageHandlers.") + kPrintHandler),
      kPrintWorld);
  add_top_frame_script(manager, bridge::print_glue_script(), nullptr);
  std::string signal = std::string("script-message-received::") + kPrintHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_step), printing);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kPrintHandler,
                                                                       kPrintWorld);
}

void print_at_once(WebKitWebView* view) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* printing = manager ? printing_of(manager) : nullptr;
  if (!printing) return;
  g_weak_ref_set(&printing->view, view);
  // The view holds its content manager, so the state outlives these handlers.
  g_signal_connect(view, "print", G_CALLBACK(on_print), printing);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), printing);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), printing);
}

}  // namespace ondrel::shell::gtk
