// Tray icons through libayatana-appindicator (StatusNotifierItem). An
// indicator shows its icon from a file, so each image the page sets is
// written as a PNG into the tray's directory for temporary files.
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <vector>

#include "core/glib_ptr.h"
#include "shell/facilities/tray_icon.h"
#include "shell/gtk/facilities/gtk_facilities.h"
#include "shell/gtk/facilities/menu_presenter.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/image_pixbuf.h"

namespace ondrel::shell::gtk {
namespace {

class IndicatorTrayIcon : public facilities::TrayIcon {
 public:
  IndicatorTrayIcon(std::string id, std::string icon_name, std::string temp_dir,
                    std::shared_ptr<GtkMenuPresenter> menus)
      : id_(std::move(id)), temp_dir_(std::move(temp_dir)), menus_(std::move(menus)) {
    indicator_ = GObjectPtr<AppIndicator>(app_indicator_new(
        id_.c_str(), icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
    set_menu(nullptr);  // an indicator without a menu is not shown at all
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
  }
  ~IndicatorTrayIcon() override {
    app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
    menus_->remove_group(menu_group());
    if (!icon_file_.empty()) g_unlink(icon_file_.c_str());
  }

  Status set_icon(const std::shared_ptr<facilities::ImageResource>& image) override {
    if (!image) {
      app_indicator_set_icon_full(indicator_.get(), "", title_.c_str());
      return Status::success();
    }
    if (g_mkdir_with_parents(temp_dir_.c_str(), 0700) != 0)
      return Status::failure("cannot create the tray's directory \"" + temp_dir_ + "\"");
    // A new name for each image: hosts cache icons by name.
    std::string file = temp_dir_ + "/tray-" + std::to_string(++icons_) + "-" + id_hash() + ".png";
    GObjectPtr<GdkPixbuf> pixbuf(pixbuf_of(*image));
    core::ErrorSlot error;
    if (!pixbuf || !gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", error.out(), nullptr))
      return Status::failure(std::string("cannot write the tray icon: ") +
                             (error ? error.get()->message : "no image"));
    app_indicator_set_icon_full(indicator_.get(), file.c_str(), title_.c_str());
    if (!icon_file_.empty()) g_unlink(icon_file_.c_str());
    icon_file_ = file;
    return Status::success();
  }

  void set_menu(std::shared_ptr<facilities::MenuNode> menu) override {
    menu_ = std::move(menu);
    rebuild_menu();
  }

  void rebuild_menu() {
    if (!menu_) menus_->remove_group(menu_group());
    GtkWidget* gtk_menu = menu_ ? menus_->build_gtk_menu(*menu_, menu_group()) : gtk_menu_new();
    gtk_widget_show_all(gtk_menu);
    app_indicator_set_menu(indicator_.get(), GTK_MENU(gtk_menu));  // takes the floating ref
  }

  // Indicators show a title as a label beside the icon.
  void set_title(const std::string& title) override {
    app_indicator_set_label(indicator_.get(), title.c_str(), title.c_str());
  }
  // Indicators have no tooltip of their own; their title is what hosts show
  // on hovering and read out.
  void set_tooltip(const std::string& tooltip) override {
    title_ = tooltip;
    app_indicator_set_title(indicator_.get(), tooltip.c_str());
  }
  void set_visible(bool visible) override {
    app_indicator_set_status(indicator_.get(),
                             visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
  }
  void set_temp_dir(std::string dir) override { temp_dir_ = std::move(dir); }
  bool takes_template_images() const override { return false; }
  // An indicator's menu always opens on a click.
  bool may_keep_menu_from_left_click() const override { return false; }

 private:
  std::string menu_group() const { return "tray:" + id_; }
  std::string id_hash() const {
    core::CharPtr hash(g_compute_checksum_for_string(G_CHECKSUM_SHA1, id_.c_str(), -1));
    return std::string(hash.get()).substr(0, 12);
  }

  std::string id_;
  std::string temp_dir_;
  std::shared_ptr<GtkMenuPresenter> menus_;
  GObjectPtr<AppIndicator> indicator_;
  std::shared_ptr<facilities::MenuNode> menu_;
  std::string title_, icon_file_;
  unsigned icons_ = 0;
};

}  // namespace

facilities::TrayIconMaker indicator_tray_icons(std::shared_ptr<GtkMenuPresenter> menus) {
  // Tray menus are built anew after every change of a page menu.
  auto icons = std::make_shared<std::vector<std::weak_ptr<IndicatorTrayIcon>>>();
  menus->add_change_listener([icons] {
    for (auto& weak : *icons)
      if (auto icon = weak.lock()) icon->rebuild_menu();
  });
  return [icons, menus](const std::string& id, const std::string& icon_name,
                        const std::string& temp_dir) -> std::shared_ptr<facilities::TrayIcon> {
    std::erase_if(*icons, [](const auto& weak) { return weak.expired(); });
    auto icon = std::make_shared<IndicatorTrayIcon>(id, icon_name, temp_dir, menus);
    icons->push_back(icon);
    return icon;
  };
}

}  // namespace ondrel::shell::gtk
