/*
 * Builds the GTK back end's facility dispatcher and picks the window an operation acts on.
 * make_gtk_facilities registers the common operations first and then the GTK-specific ones on a
 * single dispatcher. One GtkMenuPresenter is shared by the menu operations and the tray icons.
 * target_window uses the call's "label" argument and falls back to the calling window.
 */
#include "shell/gtk/facilities/gtk_facilities.h"

#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/page_menus.h"
#include "shell/gtk/facilities/menu_presenter.h"
#include "shell/gtk/image_pixbuf.h"

namespace ondrel::shell::gtk {

std::unique_ptr<facilities::FacilityDispatcher> make_gtk_facilities(App& app, const Config& config,
                                                                    WindowLookup windows,
                                                                    MenuActions& menu_actions) {
  auto dispatcher = std::make_unique<facilities::FacilityDispatcher>(app, config);
  facilities::add_common_operations(*dispatcher);
  add_window_operations(*dispatcher, windows);
  add_webview_operations(*dispatcher, windows);
  facilities::add_message_dialog_operation(*dispatcher, message_box_shower(windows));
  add_reveal_operation(*dispatcher);
  facilities::add_image_operations(*dispatcher, decode_image);
  // A shared_ptr, because both the menu operations and the tray icon maker keep this same
  // presenter.
  auto menus = std::make_shared<GtkMenuPresenter>(menu_actions, app, windows);
  facilities::add_menu_operations(*dispatcher, menus);
  facilities::add_tray_operations(*dispatcher, indicator_tray_icons(menus));
  return dispatcher;
}

// A call from window "settings" with {"label": "main"} looks up "main"; without a label it looks
// up "settings". A "label" of the wrong type fails with FacilityArgs' message. A window found
// without a GtkWindow is reported as not found.
Result<std::shared_ptr<WebWindow>> target_window(const WindowLookup& windows,
                                                 const CommandCall& call) {
  using R = Result<std::shared_ptr<WebWindow>>;
  auto label = facilities::FacilityArgs(call.name, call.args).optional_string("label");
  if (!label.ok()) return R::failure(label.message());
  std::string wanted = label.value().value_or(call.window_label);
  auto window = windows.find(wanted);
  if (!window || !window->gtk_window()) return R::failure("window \"" + wanted + "\" not found");
  return R(std::move(window));
}

}  // namespace ondrel::shell::gtk
