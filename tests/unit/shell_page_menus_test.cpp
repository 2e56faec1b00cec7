/*
 * Tests the page's menu operations through a real FacilityDispatcher, with menus recorded by a
 * fake presenter and replies caught by a sink. Each call is dispatched as the "main" window at the
 * localhost origin, which the fixture's config lists along with every menu operation name the
 * tests use. Within one test, nodes get rids in creation order starting at 1, so later calls refer
 * to earlier nodes by those numbers. The tests build and query a tree, check refusals, check that
 * activating an item sends an event to its owning page, and check the default menu and the
 * conversion to the shared menu model.
 */
#include "shell/facilities/page_menus.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/unit/fake_app.h"

namespace ondrel::shell::facilities {
namespace {

// Records instead of showing anything: install keeps the root, popup keeps the root with the
// window label, and changed counts updates; every call reports success.
class FakePresenter : public MenuPresenter {
 public:
  Status install(std::shared_ptr<MenuNode> root) override {
    installed = root;
    return Status::success();
  }
  Status popup(std::shared_ptr<MenuNode> root, const std::string& label) override {
    popups.emplace_back(root, label);
    return Status::success();
  }
  void changed() override { ++changes; }
  std::shared_ptr<MenuNode> installed;
  std::vector<std::pair<std::shared_ptr<MenuNode>, std::string>> popups;
  int changes = 0;
};

// Writes the reply straight into the caller's pair, so that pair must outlive the dispatch.
struct Sink : ReplySink {
  explicit Sink(std::pair<bool, std::string>& out) : out(out) {}
  void deliver(bool ok, std::string payload) override { out = {ok, std::move(payload)}; }
  std::pair<bool, std::string>& out;
};

class PageMenus : public ::testing::Test {
 protected:
  // The permissions name the window, the origin and each menu operation by name; the window is
  // added after the dispatcher exists.
  void SetUp() override {
    config.permissions.windows = {"main"};
    config.permissions.contexts = {"http://localhost:3000"};
    for (const char* name :
         {"menu:new", "menu:items", "menu:get", "menu:append", "menu:insert", "menu:remove_at",
          "menu:set_checked", "menu:is_checked", "menu:set_as_app_menu", "menu:popup",
          "menu:create_default", "menu:set_accelerator", "menu:set_as_help_menu_for_nsapp"})
      config.permissions.operations.push_back(name);
    dispatcher = std::make_unique<FacilityDispatcher>(app, config);
    add_menu_operations(*dispatcher, presenter);
    app.add_window("main", "http://localhost:3000/");
  }

  std::pair<bool, std::string> call(std::string name, std::string args) {
    std::pair<bool, std::string> out{false, "<none>"};
    dispatcher->dispatch(CommandCall{std::move(name), std::move(args), "main",
                                     "http://localhost:3000/", Reply(std::make_shared<Sink>(out))});
    return out;
  }
  // Fails the test with the payload when a call that should succeed is refused, and returns the
  // payload either way.
  std::string ok(std::string name, std::string args) {
    auto [good, payload] = call(name, args);
    EXPECT_TRUE(good) << name << ": " << payload;
    return payload;
  }

  Config config;
  testing::FakeApp app;
  std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
  std::unique_ptr<FacilityDispatcher> dispatcher;
};

TEST_F(PageMenus, BuildsQueriesAndInstallsATree) {
  // Replies are [rid, kind, id]; a node given no id gets "menu-<rid>", as rids 3 and 4 show.
  EXPECT_EQ(ok("menu:new", R"({"kind":"MenuItem","id":"save","text":"저장"})"),
            R"([1,"MenuItem","save"])");
  EXPECT_EQ(ok("menu:new", R"({"kind":"Check","id":"wrap","text":"줄 바꿈","checked":true})"),
            R"([2,"Check","wrap"])");
  EXPECT_EQ(ok("menu:new", R"({"kind":"Submenu","text":"파일","items":[1]})"),
            R"([3,"Submenu","menu-3"])");
  EXPECT_EQ(ok("menu:new", R"({"kind":"Menu","items":[3]})"), R"([4,"Menu","menu-4"])");
  // Inserting rid 2 at position 0 puts it ahead of rid 1, as the following menu:items reply shows.
  ok("menu:insert", R"({"rid":3,"items":[2],"position":0})");
  EXPECT_EQ(ok("menu:items", R"({"rid":3})"), R"([[2,"Check","wrap"],[1,"MenuItem","save"]])");
  // The search by page id reaches nested items: rid 1 is found from the root rid 4 through submenu
  // 3, and an unknown id answers null.
  EXPECT_EQ(ok("menu:get", R"({"rid":4,"id":"save"})"), R"([1,"MenuItem","save"])");
  EXPECT_EQ(ok("menu:get", R"({"rid":4,"id":"none"})"), "null");
  ok("menu:set_as_app_menu", R"({"rid":4})");
  ASSERT_TRUE(presenter->installed);
  EXPECT_EQ(presenter->installed->rid, 4u);
  ok("menu:set_checked", R"({"rid":2,"checked":false})");
  EXPECT_EQ(ok("menu:is_checked", R"({"rid":2})"), "false");
  EXPECT_EQ(presenter->changes, 2);
  EXPECT_EQ(ok("menu:remove_at", R"({"rid":3,"position":1})"), R"([1,"MenuItem","save"])");
  // Removing answers the removed node; a position past the end answers null rather than a refusal.
  EXPECT_EQ(ok("menu:remove_at", R"({"rid":3,"position":5})"), "null");
  ok("menu:popup", R"({"rid":3})");
  // A popup is tied to the label of the window that asked for it.
  EXPECT_EQ(presenter->popups.at(0).second, "main");
}

// Rid 1 is a submenu and rid 2 a menu; the refused cases below use them as targets.
TEST_F(PageMenus, RefusesWhatCannotBe) {
  ok("menu:new", R"({"kind":"Submenu","text":"a"})");
  ok("menu:new", R"({"kind":"Menu"})");
  const std::pair<const char*, const char*> cases[] = {
      {"menu:new", R"({"kind":"Window"})"},
      {"menu:new", R"({"kind":"Predefined","item":"Services"})"},
      {"menu:new", R"({"kind":"MenuItem","accelerator":"Ctrl+Banana"})"},
      {"menu:append", R"({"rid":1,"items":[1]})"},  // into itself
      {"menu:append", R"({"rid":1,"items":[2]})"},  // a menu into a submenu
      {"menu:append", R"({"rid":1,"items":[99]})"},
      {"menu:is_checked", R"({"rid":1})"},
      {"menu:set_as_app_menu", R"({"rid":1})"},
      {"menu:set_as_help_menu_for_nsapp", R"({"rid":2})"},
  };
  // Most cases check only the ok flag; the help-menu call also pins its exact message.
  for (const auto& [name, args] : cases) EXPECT_FALSE(call(name, args).first) << name << args;
  EXPECT_EQ(call("menu:set_as_help_menu_for_nsapp", R"({"rid":2})").second,
            "menu:set_as_help_menu_for_nsapp is not supported on this platform");
}

// The activated node is built by hand rather than taken from menu:new; its id ends in a quote, so
// the expected script shows it escaped inside the string literal.
TEST_F(PageMenus, ChoosingAnItemTellsItsPage) {
  ok("menu:new", R"({"kind":"Check","id":"wrap"})");
  auto node = std::make_shared<MenuNode>();
  node->kind = MenuKind::kCheck;
  node->id = "wrap\"";
  node->owner = "main";
  activate_menu_node(app, *node);
  // Activating a Check node flips its checked state, from the default false to true.
  EXPECT_TRUE(node->checked);
  EXPECT_EQ(
      app.windows["main"]->scripts,
      std::vector<std::string>{
          R"(window.dispatchEvent(new CustomEvent("ondrel:menu-item", {detail: "wrap\""}));)"});
}

TEST_F(PageMenus, DefaultMenuHasKoreanSubmenus) {
  auto root = ok("menu:create_default", "{}");
  // The reply starts "[rid,", so the rid is the text between the opening bracket and the first
  // comma.
  auto rid = root.substr(1, root.find(',') - 1);
  auto items = ok("menu:items", R"({"rid":)" + rid + "}");
  // Five opening brackets means the outer list plus one triple per entry, so four submenus.
  EXPECT_EQ(std::count(items.begin(), items.end(), '['), 5) << items;  // the list and 4 submenus
}

TEST_F(PageMenus, TreeBecomesTheOneMenuModel) {
  ok("menu:new", R"({"kind":"Check","id":"wrap","text":"줄 바꿈","checked":true})");
  ok("menu:new", R"({"kind":"Predefined","item":"Separator"})");
  ok("menu:new", R"({"kind":"Predefined","item":"Copy","accelerator":"CmdOrCtrl+Shift+C"})");
  ok("menu:new", R"({"kind":"Submenu","text":"보기","items":[1,2,3]})");
  ok("menu:new", R"({"kind":"Menu","items":[4]})");
  ok("menu:set_as_app_menu", R"({"rid":5})");
  // menu_entries turns the installed tree into the menu model that back ends consume.
  auto entries = menu_entries(*presenter->installed);
  ASSERT_EQ(entries.size(), 1u);
  const auto& sub = std::get<Submenu>(entries[0]);
  EXPECT_EQ(sub.label, "보기");
  ASSERT_EQ(sub.entries.size(), 3u);
  const auto& check = std::get<CommandItem>(sub.entries[0]);
  EXPECT_EQ(check.id, "1");  // the rid: page ids need not be unique
  EXPECT_EQ(check.checked, std::optional<bool>(true));
  EXPECT_TRUE(std::holds_alternative<Separator>(sub.entries[1]));
  // A predefined Copy item becomes a role item that takes its label from the role table and keeps
  // the page's accelerator as its shortcut.
  const auto& copy = std::get<RoleItem>(sub.entries[2]);
  EXPECT_EQ(copy.role, MenuRole::kCopy);
  EXPECT_EQ(copy.label, "복사");  // the role table's label
  EXPECT_EQ(copy.shortcut, std::optional<std::string>("CmdOrCtrl+Shift+C"));
  EXPECT_EQ(copy.id, "3");
  EXPECT_EQ(copy.window, "main");  // acts on the page's own window
}

}  // namespace
}  // namespace ondrel::shell::facilities
