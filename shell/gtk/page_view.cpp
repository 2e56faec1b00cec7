/*
 * Applies the app's per-view handlers to a web view and, through open_popups_in_windows, to each
 * popup it opens, so every window of the app behaves alike.
 */
#include "shell/gtk/page_view.h"

#include "shell/gtk/context_menu_labels.h"
#include "shell/gtk/context_menu_links.h"
#include "shell/gtk/dropped_files.h"
#include "shell/gtk/korean_fonts.h"
#include "shell/gtk/local_file_guard.h"
#include "shell/gtk/popups.h"
#include "shell/gtk/script_dialogs.h"
#include "shell/gtk/sign_in_dialog.h"
#include "shell/gtk/spell_checking.h"

namespace ondrel::shell::gtk {
namespace {

void prepare_view_only(WebKitWebView* view, const ViewServices& services) {
  remember_dropped_files(view, services.open_dropped_documents);
  refuse_local_file_navigation(view);
  open_new_window_items_in_browser(view, services.open_in_browser);  // before the labels
  label_context_menu_in_korean(view);
  turn_on_spell_checking_when_typed_in(view);
  answer_script_dialogs_natively(view);
  ask_sign_in_natively(view);
  SitePermissions::answer_requests(view, services.permissions);
  // Notifications and Korean faces are optional: a null service leaves the engine's own behaviour.
  if (services.notifications) services.notifications->show_from(view);
  if (services.korean_families) use_korean_faces(view, *services.korean_families);
}

}  // namespace

// The lambda copies `services`, so popups keep their services after the caller's struct is gone;
// only the services it points to must outlive the views.
void prepare_page_view(WebKitWebView* view, const ViewServices& services) {
  prepare_view_only(view, services);
  // A popup's own popups are prepared alike (open_popups_in_windows passes
  // them on).
  open_popups_in_windows(view,
                         [services](WebKitWebView* popup) { prepare_view_only(popup, services); });
}

}  // namespace ondrel::shell::gtk
