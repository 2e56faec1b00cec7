// tray:* — tray icons: the page's arguments, and the icons by the page's ids.
// The back end shows each icon (TrayIcon).
#include <glib.h>

#include <map>

#include "core/json_writer.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/permission_check.h"
#include "shell/facilities/tray_icon.h"

namespace ondrel::shell::facilities {
namespace {

// Tray icons by their id.
struct Trays {
  // These are weak pointers, so the map keeps no icon alive, and an expired entry lets tray:new
  // use its name again.
  std::map<std::string, std::weak_ptr<TrayIcon>, std::less<>> by_id;
  // Holds the id last given for each name. The entry stays when the resource is closed elsewhere,
  // so lookups check the table too, and its size numbers the default names.
  std::map<std::string, std::uint32_t, std::less<>> rids;
};

std::string default_temp_dir(const Config& config) {
  // Built from the runtime directory and the application's identifier, this path does not go
  // through allowed_path, unlike one the page gives.
  return std::string(g_get_user_runtime_dir()) + "/" + config.identifier + "/tray";
}

// The image named by `key` (null for JSON null), or the failure.
Result<std::shared_ptr<ImageResource>> image_argument(FacilityContext& c, FacilityArgs& args,
                                                      std::string_view key) {
  using R = Result<std::shared_ptr<ImageResource>>;
  // The raw JSON is read first to tell an explicit null, which clears the image, from an id.
  auto json = args.json(key);
  if (!json.ok()) return R::failure(json.message());
  if (json.value() == "null") return R(nullptr);
  auto rid = args.id(key);
  if (!rid.ok()) return R::failure(rid.message());
  auto image = c.resources.get<ImageResource>(rid.value());
  // A resource of another type under this id is reported as missing too.
  if (!image) return R::failure("no image with id " + std::to_string(rid.value()));
  return R(image);
}

Result<std::shared_ptr<MenuNode>> menu_argument(FacilityContext& c, FacilityArgs& args) {
  using R = Result<std::shared_ptr<MenuNode>>;
  auto json = args.json("menu");
  if (!json.ok()) return R::failure(json.message());
  if (json.value() == "null") return R(nullptr);
  auto rid = args.id("menu");
  if (!rid.ok()) return R::failure(rid.message());
  auto menu = c.resources.get<MenuNode>(rid.value());
  // Only a menu or submenu node can serve as a tray menu, so an item's id counts as no menu.
  if (!menu || (menu->kind != MenuKind::kMenu && menu->kind != MenuKind::kSubmenu))
    return R::failure("no menu with id " + std::to_string(rid.value()));
  return R(menu);
}

Result<std::string> temp_dir_argument(FacilityContext& c, CommandCall& call, FacilityArgs& args) {
  auto path = args.optional_string("tempDirPath");
  if (!path.ok()) return Result<std::string>::failure(path.message());
  // An absent or null value uses the default directory.
  if (!path.value()) return default_temp_dir(c.config);
  // The shell writes files there: only inside the application's directories.
  return allowed_path(c.config.permissions, call.name, *path.value());
}

// Registers `name`, whose body works on the tray icon named by "rid".
template <class F>
void add_tray_operation(FacilityDispatcher& d, std::string name, F f) {
  d.add(std::move(name), [f](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto rid = args.id("rid");
    if (!rid.ok()) return call.reply.reject(rid.message());
    // get answers null for an id held by another kind of resource, so such an id is refused like
    // an unknown one.
    auto tray = c.resources.get<TrayIcon>(rid.value());
    if (!tray) return call.reply.reject("no tray icon with id " + std::to_string(rid.value()));
    // The body's Status is passed to answer to settle the call.
    answer(call, f(c, call, args, *tray));
  });
}

void add_tray_setters(FacilityDispatcher& d) {
  add_tray_operation(d, "tray:set_icon",
                     [](FacilityContext& c, CommandCall&, FacilityArgs& args, TrayIcon& tray) {
                       auto image = image_argument(c, args, "icon");
                       if (!image.ok()) return Status::failure(image.message());
                       return tray.set_icon(image.value());
                     });
  add_tray_operation(d, "tray:set_icon_with_as_template",
                     [](FacilityContext& c, CommandCall& call, FacilityArgs& args, TrayIcon& tray) {
                       auto as_template = args.optional_bool("asTemplate");
                       if (!as_template.ok()) return Status::failure(as_template.message());
                       // asTemplate defaults to false. A template request on a back end that
                       // cannot draw one is refused before the icon argument is read.
                       if (as_template.value().value_or(false) && !tray.takes_template_images())
                         return Status::failure(call.name +
                                                " with a template image is not supported on "
                                                "this platform");
                       auto image = image_argument(c, args, "icon");
                       if (!image.ok()) return Status::failure(image.message());
                       return tray.set_icon(image.value());
                     });
  add_tray_operation(d, "tray:set_menu",
                     [](FacilityContext& c, CommandCall&, FacilityArgs& args, TrayIcon& tray) {
                       auto menu = menu_argument(c, args);
                       if (!menu.ok()) return Status::failure(menu.message());
                       tray.set_menu(menu.value());
                       return Status::success();
                     });
  add_tray_operation(d, "tray:set_title",
                     [](FacilityContext&, CommandCall&, FacilityArgs& args, TrayIcon& tray) {
                       auto title = args.optional_string("title");
                       if (!title.ok()) return Status::failure(title.message());
                       // A missing or null title sets an empty one.
                       tray.set_title(title.value().value_or(""));
                       return Status::success();
                     });
  add_tray_operation(d, "tray:set_tooltip",
                     [](FacilityContext&, CommandCall&, FacilityArgs& args, TrayIcon& tray) {
                       auto tooltip = args.optional_string("tooltip");
                       if (!tooltip.ok()) return Status::failure(tooltip.message());
                       tray.set_tooltip(tooltip.value().value_or(""));
                       return Status::success();
                     });
  add_tray_operation(d, "tray:set_visible",
                     [](FacilityContext&, CommandCall&, FacilityArgs& args, TrayIcon& tray) {
                       // Unlike the other setters' arguments, visible is required.
                       auto visible = args.boolean("visible");
                       if (!visible.ok()) return Status::failure(visible.message());
                       tray.set_visible(visible.value());
                       return Status::success();
                     });
  add_tray_operation(d, "tray:set_temp_dir_path",
                     [](FacilityContext& c, CommandCall& call, FacilityArgs& args, TrayIcon& tray) {
                       auto dir = temp_dir_argument(c, call, args);
                       if (!dir.ok()) return Status::failure(dir.message());
                       tray.set_temp_dir(dir.value());
                       return Status::success();
                     });
  // Where the menu opens on every click, only "true" is possible.
  add_tray_operation(
      d, "tray:set_show_menu_on_left_click",
      [](FacilityContext&, CommandCall& call, FacilityArgs& args, TrayIcon& tray) {
        auto show = args.optional_bool("onLeft");
        if (!show.ok()) return Status::failure(show.message());
        // An absent value counts as true. Either way nothing is set on the icon; the call only
        // reports whether the request can hold.
        if (show.value().value_or(true) || tray.may_keep_menu_from_left_click())
          return Status::success();
        return Status::failure(call.name + " false is not supported on this platform");
      });
  // Template images (macOS) are set with tray:set_icon_with_as_template.
  d.add("tray:set_icon_as_template",
        [](FacilityContext&, CommandCall& call) { reject_unsupported(call); });
}

}  // namespace

void add_tray_operations(FacilityDispatcher& d, TrayIconMaker make_icon) {
  auto trays = std::make_shared<Trays>();
  d.add("tray:new", [trays, make_icon](FacilityContext& c, CommandCall& call) {
    FacilityArgs args(call.name, call.args);
    auto id = args.optional_string("id");
    if (!id.ok()) return call.reply.reject(id.message());
    // Every argument is checked before make_icon runs, so a bad argument creates no icon.
    auto dir = temp_dir_argument(c, call, args);
    if (!dir.ok()) return call.reply.reject(dir.message());
    auto icon = image_argument(c, args, "icon");
    if (!icon.ok()) return call.reply.reject(icon.message());
    auto menu = menu_argument(c, args);
    if (!menu.ok()) return call.reply.reject(menu.message());
    auto title = args.optional_string("title");
    auto tooltip = args.optional_string("tooltip");
    if (!title.ok() || !tooltip.ok())
      return call.reply.reject(!title.ok() ? title.message() : tooltip.message());
    // Without an id, the name is "tray-" followed by one more than the count of names recorded so
    // far, e.g. "tray-1" for the first.
    std::string name = id.value().value_or("tray-" + std::to_string(trays->rids.size() + 1));
    // A name is refused only while its icon is still alive; an expired entry is overwritten below.
    if (auto existing = trays->by_id.find(name);
        existing != trays->by_id.end() && !existing->second.expired())
      return call.reply.reject("a tray icon with id \"" + name + "\" already exists");
    // The back end gets the application-wide id, with the identifier as the themed icon name.
    auto tray = make_icon(c.config.identifier + "-" + name, c.config.identifier, dir.value());
    if (icon.value()) {
      Status shown = tray->set_icon(icon.value());
      // When this fails, the icon is not yet in the resource table or in the maps.
      if (!shown.ok()) return call.reply.reject(shown.message());
    }
    if (menu.value()) tray->set_menu(menu.value());
    if (tooltip.value()) tray->set_tooltip(*tooltip.value());
    if (title.value()) tray->set_title(*title.value());
    // The calling window owns the icon, so releasing that window's resources releases it too.
    auto rid = c.resources.add(tray, call.window_label);
    if (!rid.ok()) return call.reply.reject(rid.message());
    // The maps are written only after the table has accepted the icon, so a refused add leaves no
    // name behind.
    trays->by_id[name] = tray;
    trays->rids[name] = rid.value();
    // The reply is a JSON array holding the resource id and the name used.
    call.reply.resolve("[" + std::to_string(rid.value()) + "," + core::json_string(name) + "]");
  });
  d.add("tray:get_by_id", [trays](FacilityContext& c, CommandCall& call) {
    auto id = FacilityArgs(call.name, call.args).string("id");
    if (!id.ok()) return call.reply.reject(id.message());
    auto it = trays->rids.find(id.value());
    // The id is reported only while the table still holds a tray icon under it; otherwise the name
    // answers null.
    bool alive = it != trays->rids.end() && c.resources.get<TrayIcon>(it->second);
    call.reply.resolve(alive ? std::to_string(it->second) : "null");
  });
  d.add("tray:remove_by_id", [trays](FacilityContext& c, CommandCall& call) {
    auto id = FacilityArgs(call.name, call.args).string("id");
    if (!id.ok()) return call.reply.reject(id.message());
    auto it = trays->rids.find(id.value());
    // Answers whether an open icon was closed. The name is forgotten even when its resource was
    // already gone.
    bool removed = it != trays->rids.end() && c.resources.close(it->second);
    if (it != trays->rids.end()) {
      trays->rids.erase(it);
      trays->by_id.erase(id.value());
    }
    call.reply.resolve(json_bool(removed));
  });
  add_tray_setters(d);
}

}  // namespace ondrel::shell::facilities
