#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/facilities/dispatcher.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/tray_icon.h"
#include "shell/gtk/web_window.h"

namespace ondrel::shell::gtk {

// How the GTK operations reach the shell's windows.
struct WindowLookup {
  // The open window with this label, or null.
  std::function<std::shared_ptr<WebWindow>(std::string_view label)> find;
  // Labels of the open windows.
  std::function<std::vector<std::string>()> labels;
};

// The facility dispatcher with every operation of this back end: the common
// ones and those that need GTK (windows, web views, message dialogs,
// revealing files, menus and tray icons) and the back end's
// parts of images and tray icons.
class MenuActions;
std::unique_ptr<facilities::FacilityDispatcher> make_gtk_facilities(App& app, const Config& config,
                                                                    WindowLookup windows,
                                                                    MenuActions& menu_actions);

void add_window_operations(facilities::FacilityDispatcher& d, const WindowLookup& windows);
void add_webview_operations(facilities::FacilityDispatcher& d, const WindowLookup& windows);
// dialog:message's boxes, over the windows of `windows`.
facilities::MessageBoxShower message_box_shower(const WindowLookup& windows);
void add_reveal_operation(facilities::FacilityDispatcher& d);
class GtkMenuPresenter;
// Tray icons as libayatana-appindicator shows them, their menus from `menus`.
facilities::TrayIconMaker indicator_tray_icons(std::shared_ptr<GtkMenuPresenter> menus);

// The window an operation acts on: its "label" argument, else the caller's.
Result<std::shared_ptr<WebWindow>> target_window(const WindowLookup& windows,
                                                 const CommandCall& call);

}  // namespace ondrel::shell::gtk
