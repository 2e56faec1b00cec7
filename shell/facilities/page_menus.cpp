/*
 * Builds and serves the menu:* operations, where a page assembles menus from MenuNode resources
 * kept in the resource table under their numeric ids and owned by the calling window. menu:new and
 * menu:create_default make nodes and answer a handle; every other operation finds its node by
 * "rid" through add_node_operation and MenuCall, reads or edits it, and calls the presenter's
 * changed() after each edit. Nodes are shared pointers, so one node can sit in several containers
 * and an edit shows in every one of them. menu_entries turns a tree into the MenuEntry values the
 * presenter shows, and activate_menu_node is the path back when an item is chosen.
 */
#include "shell/facilities/page_menus.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/json_writer.h"
#include "shell/api/event_script.h"
#include "shell/common/accelerator.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {
namespace {

// Page names of the kinds, searched in a linear scan one way by kind_name and the other way by
// parse_kind. Matching is exact and case-sensitive, so "Check" gives kCheck but "check" is
// unknown.
constexpr std::array<std::pair<std::string_view, MenuKind>, 6> kKinds = {{
    {"Menu", MenuKind::kMenu},
    {"Submenu", MenuKind::kSubmenu},
    {"MenuItem", MenuKind::kItem},
    {"Check", MenuKind::kCheck},
    {"Icon", MenuKind::kIcon},
    {"Predefined", MenuKind::kPredefined},
}};

// The "item" of a Predefined node that becomes a separator: the node keeps no role, and
// menu_entries turns a roleless Predefined into a Separator.
constexpr std::string_view kSeparatorName = "Separator";

using Node = std::shared_ptr<MenuNode>;

// Only these two kinds hold items. The test gates "items" in menu:new, the three inserting
// operations and menu:popup.
bool is_container(const MenuNode& node) {
  return node.kind == MenuKind::kMenu || node.kind == MenuKind::kSubmenu;
}

// The handle the page gets back, [rid, kind name, id]. Example: rid 7 of kind kCheck with the
// default id gives [7,"Check","menu-7"].
std::string handle_json(const MenuNode& node) {
  return "[" + std::to_string(node.rid) + "," + core::json_string(kind_name(node.kind)) + "," +
         core::json_string(node.id) + "]";
}

// Shared plumbing of the operations: their arguments, the node named by
// "rid", and the answer.
struct MenuCall {
  FacilityContext& c;
  CommandCall& call;
  FacilityArgs args;
  MenuCall(FacilityContext& context, CommandCall& command)
      : c(context), call(command), args(command.name, command.args) {}

  // When the id is missing or names no MenuNode, the reply has already been rejected and null
  // comes back. A caller must then return without answering again; menu:remove calls it with
  // "item".
  Node node(std::string_view key = "rid") {
    auto rid = args.id(key);
    if (!rid.ok()) return fail(rid.message());
    auto found = c.resources.get<MenuNode>(rid.value());
    if (!found) return fail("no menu or menu item with id " + std::to_string(rid.value()));
    return found;
  }
  Node fail(const std::string& message) {
    call.reply.reject(message);
    return nullptr;
  }
};

// All or nothing: the first unknown rid, top-level Menu or would-be cycle fails the whole list
// before anything is inserted. contains_node(*node, parent) asks whether parent lies inside the
// candidate's subtree, the candidate included. Example: A holds B; appending A to B finds B under
// A and is refused.
Result<std::vector<Node>> item_nodes(MenuCall& m, const MenuNode& parent) {
  using R = Result<std::vector<Node>>;
  auto rids = m.args.id_array("items");
  if (!rids.ok()) return R::failure(rids.message());
  std::vector<Node> nodes;
  for (std::uint32_t rid : rids.value()) {
    auto node = m.c.resources.get<MenuNode>(rid);
    if (!node) return R::failure("no menu item with id " + std::to_string(rid));
    if (node->kind == MenuKind::kMenu) return R::failure("a menu cannot be an item of a menu");
    if (contains_node(*node, parent)) return R::failure("a submenu cannot be put inside itself");
    nodes.push_back(std::move(node));
  }
  return R(std::move(nodes));
}

// The notation is parsed only to check it; the parsed value is dropped and the page's text is what
// the node keeps. An absent notation passes.
Status accelerator_ok(const std::optional<std::string>& notation) {
  if (!notation) return Status::success();
  auto parsed = common::parse_accelerator(*notation);
  return parsed.ok() ? Status::success() : Status::failure(parsed.message());
}

// menu:new — every option of every kind.
Result<Node> new_node(MenuCall& m) {
  using R = Result<Node>;
  // Every argument is read and checked before the node is added to the table, so a rejected call
  // leaves nothing behind. The rid exists only after the add, which is why the default id
  // "menu-<rid>" (for example "menu-12") is set last.
  auto kind_text = m.args.string("kind");
  if (!kind_text.ok()) return R::failure(kind_text.message());
  auto kind = parse_kind(kind_text.value());
  if (!kind) return R::failure("unknown menu kind \"" + kind_text.value() + "\"");
  auto node = std::make_shared<MenuNode>();
  node->kind = *kind;
  node->owner = m.call.window_label;
  auto id = m.args.optional_string("id");
  auto text = m.args.optional_string("text");
  auto enabled = m.args.optional_bool("enabled");
  auto checked = m.args.optional_bool("checked");
  auto accelerator = m.args.optional_string("accelerator");
  // Two loops, because the string and bool Results are different types and cannot share one
  // initializer list.
  for (const auto* failed : {&id, &text, &accelerator})
    if (!failed->ok()) return R::failure(failed->message());
  for (const auto* failed : {&enabled, &checked})
    if (!failed->ok()) return R::failure(failed->message());
  Status shortcut = accelerator_ok(accelerator.value());
  if (!shortcut.ok()) return R::failure(shortcut.message());
  node->text = text.value().value_or("");
  node->enabled = enabled.value().value_or(true);
  node->checked = checked.value().value_or(false);
  node->accelerator = accelerator.value();
  if (*kind == MenuKind::kPredefined) {
    auto item = m.args.string("item");
    if (!item.ok()) return R::failure(item.message());
    // Any other name must map to a role on this platform, and an empty text falls back to that
    // role's label.
    if (item.value() != kSeparatorName) {
      node->role = role_by_page_name(item.value());
      if (!node->role) return R::failure(item.value() + " is not supported on this platform");
      if (node->text.empty()) node->text = role_info(*node->role).label;
    }
  }
  if (*kind == MenuKind::kIcon) {
    auto icon = m.args.json("icon");
    // A failed read or JSON null leaves the item without an icon. Any Resource is accepted here;
    // menu_entries drops one that is not a MenuIcon.
    if (icon.ok() && icon.value() != "null") {
      auto rid = m.args.id("icon");
      if (!rid.ok()) return R::failure(rid.message());
      node->icon = m.c.resources.get<Resource>(rid.value());
      if (!node->icon) return R::failure("no image with id " + std::to_string(rid.value()));
    }
  }
  // Only containers read "items"; other kinds ignore the key.
  if (is_container(*node)) {
    auto items = item_nodes(m, *node);
    if (!items.ok()) return R::failure(items.message());
    node->items = std::move(items.value());
  }
  auto rid = m.c.resources.add(node, m.call.window_label);
  if (!rid.ok()) return R::failure(rid.message());
  node->rid = rid.value();
  node->id = id.value().value_or("menu-" + std::to_string(node->rid));
  return R(node);
}

// Builds a menu bar of four submenus of Predefined role items, each node added under owner with
// the id "menu-<rid>". A node with a role takes its role's label, so the text argument shows only
// on the submenus. The roleless predefined(std::nullopt) is the separator between Redo and Cut.
// make answers null when the add fails, which the loop below and the caller both check.
Node make_default(FacilityContext& c, const std::string& owner) {
  auto make = [&](MenuKind kind, std::string text, std::vector<Node> items,
                  std::optional<MenuRole> role = std::nullopt) -> Node {
    auto node = std::make_shared<MenuNode>();
    node->kind = kind;
    node->owner = owner;
    node->role = role;
    node->text = role ? std::string(role_info(*role).label) : text;
    node->items = std::move(items);
    auto rid = c.resources.add(node, owner);
    if (!rid.ok()) return nullptr;
    node->rid = rid.value();
    node->id = "menu-" + std::to_string(node->rid);
    return node;
  };
  auto predefined = [&](std::optional<MenuRole> role) {
    return make(MenuKind::kPredefined, "", {}, role);
  };
  using P = MenuRole;
  Node file = make(MenuKind::kSubmenu, "파일", {predefined(P::kCloseWindow), predefined(P::kQuit)});
  Node edit = make(
      MenuKind::kSubmenu, "편집",
      {predefined(P::kUndo), predefined(P::kRedo), predefined(std::nullopt), predefined(P::kCut),
       predefined(P::kCopy), predefined(P::kPaste), predefined(P::kSelectAll)});
  Node view = make(MenuKind::kSubmenu, "보기", {predefined(P::kFullscreen)});
  Node window =
      make(MenuKind::kSubmenu, "창", {predefined(P::kMinimize), predefined(P::kMaximize)});
  for (const Node& sub : {file, edit, view, window})
    if (!sub || std::find(sub->items.begin(), sub->items.end(), nullptr) != sub->items.end())
      return nullptr;  // the resource table is full
  return make(MenuKind::kMenu, "", {file, edit, view, window});
}

// Depth-first and pre-order over the items, never matching root itself; the first match wins.
// Example: items [A holding X with id "x", Y with id "x"] finds X before Y is reached.
Node find_by_id(const Node& root, std::string_view id) {
  for (const auto& item : root->items) {
    if (item->id == id) return item;
    if (auto found = find_by_id(item, id)) return found;
  }
  return nullptr;
}

// Registers `name`, whose body works on the node named by "rid".
template <class F>
void add_node_operation(FacilityDispatcher& d, std::shared_ptr<MenuPresenter> presenter,
                        std::string name, F f) {
  // The presenter pointer is copied into each handler, which keeps it alive as long as the
  // dispatcher keeps the handler. The body runs only for a found node, because node() has already
  // answered every other case.
  d.add(std::move(name), [presenter, f](FacilityContext& c, CommandCall& call) {
    MenuCall m(c, call);
    Node node = m.node();
    if (node) f(m, *node, *presenter);
  });
}

void add_queries(FacilityDispatcher& d, const std::shared_ptr<MenuPresenter>& p) {
  add_node_operation(d, p, "menu:items", [](MenuCall& m, MenuNode& node, MenuPresenter&) {
    std::string json = "[";
    // json.size() > 1 means an entry already follows "[", so a comma is needed. A non-container
    // has no items and answers [].
    for (const auto& item : node.items) json += (json.size() > 1 ? "," : "") + handle_json(*item);
    m.call.reply.resolve(json + "]");
  });
  add_node_operation(d, p, "menu:get", [](MenuCall& m, MenuNode& node, MenuPresenter&) {
    auto id = m.args.string("id");
    if (!id.ok()) return m.call.reply.reject(id.message());
    // The shared pointer is fetched again by rid because find_by_id takes a Node while the body
    // holds only a reference. The node itself is never matched.
    auto self = m.c.resources.get<MenuNode>(node.rid);
    Node found = find_by_id(self, id.value());
    m.call.reply.resolve(found ? handle_json(*found) : "null");
  });
  add_node_operation(d, p, "menu:text", [](MenuCall& m, MenuNode& node, MenuPresenter&) {
    m.call.reply.resolve(core::json_string(node.text));
  });
  add_node_operation(d, p, "menu:is_enabled", [](MenuCall& m, MenuNode& node, MenuPresenter&) {
    m.call.reply.resolve(json_bool(node.enabled));
  });
  add_node_operation(d, p, "menu:is_checked", [](MenuCall& m, MenuNode& node, MenuPresenter&) {
    // Only Check items carry a checked state; menu:is_enabled, by contrast, answers for every
    // kind.
    if (node.kind != MenuKind::kCheck) return m.call.reply.reject("not a check menu item");
    m.call.reply.resolve(json_bool(node.checked));
  });
}

void add_changes(FacilityDispatcher& d, const std::shared_ptr<MenuPresenter>& p) {
  add_node_operation(d, p, "menu:set_text", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    auto text = m.args.string("text");
    if (!text.ok()) return m.call.reply.reject(text.message());
    // The edit lands on the shared node, so every tree that holds it shows the new text once
    // changed() runs.
    node.text = text.value();
    p.changed();
    m.call.reply.resolve("null");
  });
  add_node_operation(d, p, "menu:set_enabled", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    auto enabled = m.args.boolean("enabled");
    if (!enabled.ok()) return m.call.reply.reject(enabled.message());
    node.enabled = enabled.value();
    p.changed();
    m.call.reply.resolve("null");
  });
  add_node_operation(d, p, "menu:set_checked", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    auto checked = m.args.boolean("checked");
    if (!checked.ok()) return m.call.reply.reject(checked.message());
    // The argument is read first, so a missing "checked" is reported even for a node of the wrong
    // kind.
    if (node.kind != MenuKind::kCheck) return m.call.reply.reject("not a check menu item");
    node.checked = checked.value();
    p.changed();
    m.call.reply.resolve("null");
  });
  add_node_operation(d, p, "menu:set_accelerator",
                     [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
                       // An absent or null accelerator clears the shortcut.
                       auto accelerator = m.args.optional_string("accelerator");
                       if (!accelerator.ok()) return m.call.reply.reject(accelerator.message());
                       Status valid = accelerator_ok(accelerator.value());
                       if (!valid.ok()) return m.call.reply.reject(valid.message());
                       node.accelerator = accelerator.value();
                       p.changed();
                       m.call.reply.resolve("null");
                     });
  add_node_operation(d, p, "menu:set_icon", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    if (node.kind != MenuKind::kIcon) return m.call.reply.reject("not an icon menu item");
    auto icon = m.args.json("icon");
    if (!icon.ok()) return m.call.reply.reject(icon.message());
    std::shared_ptr<Resource> image;
    // JSON null clears the icon. Unlike menu:new, a failed read of "icon" is rejected here.
    if (icon.value() != "null") {
      auto rid = m.args.id("icon");
      if (!rid.ok()) return m.call.reply.reject(rid.message());
      image = m.c.resources.get<Resource>(rid.value());
      if (!image) return m.call.reply.reject("no image with id " + std::to_string(rid.value()));
    }
    node.icon = std::move(image);
    p.changed();
    m.call.reply.resolve("null");
  });
}

void add_structure(FacilityDispatcher& d, const std::shared_ptr<MenuPresenter>& p) {
  // append / prepend / insert share one body: where the items go.
  auto inserting = [](bool at_end, bool positioned) {
    return [at_end, positioned](MenuCall& m, MenuNode& node, MenuPresenter& p) {
      if (!is_container(node)) return m.call.reply.reject("not a menu or submenu");
      size_t position = at_end ? node.items.size() : 0;
      if (positioned) {
        auto at = m.args.id("position");
        if (!at.ok()) return m.call.reply.reject(at.message());
        position = std::min<size_t>(at.value(), node.items.size());
      }
      auto items = item_nodes(m, node);
      if (!items.ok()) return m.call.reply.reject(items.message());
      node.items.insert(node.items.begin() + static_cast<std::ptrdiff_t>(position),
                        items.value().begin(), items.value().end());
      p.changed();
      m.call.reply.resolve("null");
    };
  };
  add_node_operation(d, p, "menu:append", inserting(true, false));
  add_node_operation(d, p, "menu:prepend", inserting(false, false));
  add_node_operation(d, p, "menu:insert", inserting(false, true));
  // Compares shared pointers, so only a direct child is found, and only its first occurrence is
  // taken out. The removed node stays in the table.
  add_node_operation(d, p, "menu:remove", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    Node item = m.node("item");
    if (!item) return;
    auto it = std::find(node.items.begin(), node.items.end(), item);
    if (it == node.items.end()) return m.call.reply.reject("the item is not in this menu");
    node.items.erase(it);
    p.changed();
    m.call.reply.resolve("null");
  });
  add_node_operation(d, p, "menu:remove_at", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    auto at = m.args.id("position");
    if (!at.ok()) return m.call.reply.reject(at.message());
    // A position past the end resolves null instead of rejecting; a node that is not a container
    // has no items, so it always gets null.
    if (at.value() >= node.items.size()) return m.call.reply.resolve("null");
    Node removed = node.items[at.value()];
    node.items.erase(node.items.begin() + at.value());
    p.changed();
    m.call.reply.resolve(handle_json(*removed));
  });
}

void add_showing(FacilityDispatcher& d, const std::shared_ptr<MenuPresenter>& p) {
  // GTK shows one application menu bar in every window, so both name it.
  for (const char* name : {"menu:set_as_app_menu", "menu:set_as_window_menu"})
    add_node_operation(d, p, name, [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
      // Only a top-level Menu can be installed. Both names run the same body, and answer() passes
      // on the Status that install returns.
      if (node.kind != MenuKind::kMenu) return m.call.reply.reject("not a menu");
      answer(m.call, p.install(m.c.resources.get<MenuNode>(node.rid)));
    });
  add_node_operation(d, p, "menu:popup", [](MenuCall& m, MenuNode& node, MenuPresenter& p) {
    if (!is_container(node)) return m.call.reply.reject("not a menu or submenu");
    auto label = m.args.optional_string("label");
    if (!label.ok()) return m.call.reply.reject(label.message());
    // The popup goes over the window named by "label", or the calling window when none is given.
    answer(m.call, p.popup(m.c.resources.get<MenuNode>(node.rid),
                           label.value().value_or(m.call.window_label)));
  });
  // macOS's Help and Window menus of the application.
  for (const char* name : {"menu:set_as_help_menu_for_nsapp", "menu:set_as_windows_menu_for_nsapp"})
    d.add(name, [](FacilityContext&, CommandCall& call) { reject_unsupported(call); });
}

}  // namespace

// Answers an empty view for a kind that kKinds does not list.
std::string_view kind_name(MenuKind kind) {
  for (const auto& [name, k] : kKinds)
    if (k == kind) return name;
  return "";
}

std::optional<MenuKind> parse_kind(std::string_view name) {
  for (const auto& [text, kind] : kKinds)
    if (text == name) return kind;
  return std::nullopt;
}

// Recursive: a Submenu becomes a Submenu entry holding its own entries, a roleless Predefined a
// Separator, a Predefined with a role a RoleItem tied to its owner window, and every other kind a
// CommandItem. The decimal rid is each item's id; the checked state is copied only for Check and
// the icon only for Icon items. A Submenu carries no accelerator and no icon.
std::vector<MenuEntry> menu_entries(const MenuNode& container) {
  std::vector<MenuEntry> entries;
  for (const auto& node : container.items) {
    std::string rid = std::to_string(node->rid);
    if (node->kind == MenuKind::kSubmenu) {
      entries.push_back(Submenu{node->text, menu_entries(*node), node->enabled});
    } else if (node->kind == MenuKind::kPredefined && !node->role) {
      entries.push_back(Separator{});
    } else if (node->kind == MenuKind::kPredefined) {
      RoleItem item;
      item.role = *node->role;
      item.label = node->text;
      item.shortcut = node->accelerator;
      item.enabled = node->enabled;
      item.id = rid;
      item.window = node->owner;
      entries.emplace_back(std::move(item));
    } else {
      CommandItem item;
      item.id = rid;
      item.label = node->text;
      item.shortcut = node->accelerator;
      item.enabled = node->enabled;
      if (node->kind == MenuKind::kCheck) item.checked = node->checked;
      // A resource that is no image shows no icon.
      if (node->kind == MenuKind::kIcon)
        item.icon = std::dynamic_pointer_cast<MenuIcon>(node->icon);
      entries.emplace_back(std::move(item));
    }
  }
  return entries;
}

// Identity is by address, not by id. The recursion ends because item_nodes refuses every insertion
// that would close a cycle.
bool contains_node(const MenuNode& ancestor, const MenuNode& node) {
  if (&ancestor == &node) return true;
  for (const auto& item : ancestor.items)
    if (contains_node(*item, node)) return true;
  return false;
}

void activate_menu_node(App& app, MenuNode& node) {
  // The toggle comes before the event, so a page that calls menu:is_checked in its handler already
  // sees the new state. The event carries the node's id, not its rid, and the script's result is
  // ignored.
  if (node.kind == MenuKind::kCheck) node.checked = !node.checked;
  // A window closed since it built the menu has no page left to tell.
  if (auto window = app.window(node.owner))
    (void)window->evaluate_script(event_script("ondrel:menu-item", core::json_string(node.id)));
}

void add_menu_operations(FacilityDispatcher& d, std::shared_ptr<MenuPresenter> presenter) {
  d.add("menu:new", [](FacilityContext& c, CommandCall& call) {
    MenuCall m(c, call);
    auto node = new_node(m);
    if (!node.ok()) return call.reply.reject(node.message());
    call.reply.resolve(handle_json(*node.value()));
  });
  d.add("menu:create_default", [](FacilityContext& c, CommandCall& call) {
    // Every node of the default menu is owned by the calling window.
    Node root = make_default(c, call.window_label);
    if (!root) return call.reply.reject("too many open resources; close some first");
    call.reply.resolve(handle_json(*root));
  });
  add_queries(d, presenter);
  add_changes(d, presenter);
  add_structure(d, presenter);
  add_showing(d, presenter);
}

}  // namespace ondrel::shell::facilities
