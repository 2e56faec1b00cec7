#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/status.h"
#include "shell/facilities/image_resource.h"
#include "shell/facilities/page_menus.h"
#include "shell/facilities/resources.h"

namespace ondrel::shell::facilities {

// A tray icon as the back end shows it; the tray operations (tray_operations.cpp)
// read the page's arguments and keep the icons by id.
class TrayIcon : public Resource {
 public:
  // Null takes the image away.
  virtual Status set_icon(const std::shared_ptr<ImageResource>& image) = 0;
  // Null takes the menu away.
  virtual void set_menu(std::shared_ptr<MenuNode> menu) = 0;
  // Shown beside the icon.
  virtual void set_title(const std::string& title) = 0;
  // Shown on hovering and read out.
  virtual void set_tooltip(const std::string& tooltip) = 0;
  virtual void set_visible(bool visible) = 0;
  // Where the icon's image files go (inside the application's directories).
  virtual void set_temp_dir(std::string dir) = 0;
  // Whether the icon can be drawn as a template image (tinted by the desktop).
  virtual bool takes_template_images() const = 0;
  // Whether a left click may do something other than open the menu.
  virtual bool may_keep_menu_from_left_click() const = 0;
};

// Makes the back end's tray icon. `id` is unique among the application's
// icons ("<application id>-<page's id>"), `icon_name` the application's
// themed icon, shown until the page sets an image; `temp_dir` as set_temp_dir.
using TrayIconMaker = std::function<std::shared_ptr<TrayIcon>(
    const std::string& id, const std::string& icon_name, const std::string& temp_dir)>;

}  // namespace ondrel::shell::facilities
