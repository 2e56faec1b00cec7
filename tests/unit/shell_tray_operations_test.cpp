// tray:* — the page's arguments and the icons by id; the back end only shows.
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/facilities/operations.h"
#include "shell/facilities/tray_icon.h"
#include "tests/unit/facility_fixture.h"

namespace ondrel::shell::facilities {
namespace {

using testing::Answer;

struct FakeTray : TrayIcon {
  Status set_icon(const std::shared_ptr<ImageResource>& image) override {
    icon = image;
    ++icons_set;
    return icon_error.empty() ? Status::success() : Status::failure(icon_error);
  }
  void set_menu(std::shared_ptr<MenuNode> m) override { menu = std::move(m); }
  void set_title(const std::string& t) override { title = t; }
  void set_tooltip(const std::string& t) override { tooltip = t; }
  void set_visible(bool v) override { visible = v; }
  void set_temp_dir(std::string dir) override { temp_dir = std::move(dir); }
  bool takes_template_images() const override { return false; }
  bool may_keep_menu_from_left_click() const override { return false; }

  std::string id, icon_name, temp_dir, title, tooltip, icon_error;
  std::shared_ptr<ImageResource> icon;
  std::shared_ptr<MenuNode> menu;
  int icons_set = 0;
  bool visible = true;
};

class TrayOperations : public testing::FacilityFixture {
 protected:
  void SetUp() override {
    FacilityFixture::SetUp();
    add_image_operations(*dispatcher, nullptr);
    add_tray_operations(*dispatcher, [this](const std::string& id, const std::string& icon_name,
                                            const std::string& temp_dir) {
      auto tray = std::make_shared<FakeTray>();
      tray->id = id;
      tray->icon_name = icon_name;
      tray->temp_dir = temp_dir;
      made.push_back(tray);
      return tray;
    });
  }
  // A new tray icon's rid.
  std::string new_tray(const std::string& args = "{}") {
    Answer answer = call("tray:new", args);
    EXPECT_TRUE(answer.ok) << answer.payload;
    return answer.payload.substr(1, answer.payload.find(',') - 1);
  }
  std::string image() {
    return call("image:new", R"({"width":1,"height":1,"rgba":"AAAAAA=="})").payload;
  }

  std::vector<std::shared_ptr<FakeTray>> made;
};

TEST_F(TrayOperations, NewNamesTheIconAndKeepsItById) {
  Answer first = call("tray:new");
  ASSERT_TRUE(first.ok) << first.payload;
  const std::string rid = first.payload.substr(1, first.payload.find(',') - 1);
  EXPECT_EQ(first.payload, "[" + rid + ",\"tray-1\"]");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->id, "app.example.Id-tray-1");
  EXPECT_EQ(made[0]->icon_name, "app.example.Id");
  EXPECT_EQ(made[0]->temp_dir, std::string(g_get_user_runtime_dir()) + "/app.example.Id/tray");

  EXPECT_EQ(call("tray:get_by_id", R"({"id":"tray-1"})"), (Answer{true, rid}));
  EXPECT_EQ(call("tray:get_by_id", R"({"id":"other"})"), (Answer{true, "null"}));
  EXPECT_EQ(call("tray:new", R"({"id":"tray-1"})"),
            (Answer{false, "a tray icon with id \"tray-1\" already exists"}));

  EXPECT_EQ(call("tray:remove_by_id", R"({"id":"tray-1"})"), (Answer{true, "true"}));
  EXPECT_EQ(call("tray:get_by_id", R"({"id":"tray-1"})"), (Answer{true, "null"}));
  EXPECT_EQ(call("tray:remove_by_id", R"({"id":"tray-1"})"), (Answer{true, "false"}));
  EXPECT_EQ(call("tray:set_title", R"({"rid":)" + rid + R"(,"title":"x"})"),
            (Answer{false, "no tray icon with id " + rid}));
  EXPECT_TRUE(call("tray:new", R"({"id":"tray-1"})").ok);  // the id is free again
}

TEST_F(TrayOperations, NewTakesItsOptions) {
  const std::string icon = image();
  new_tray(R"({"id":"mail","icon":)" + icon + R"(,"title":"3","tooltip":"새 편지 3통"})");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->id, "app.example.Id-mail");
  EXPECT_NE(made[0]->icon, nullptr);
  EXPECT_EQ(made[0]->title, "3");
  EXPECT_EQ(made[0]->tooltip, "새 편지 3통");

  const std::pair<std::string, std::string> refused[] = {
      {R"({"icon":4242})", "no image with id 4242"},
      {R"({"menu":)" + icon + "}", "no menu with id " + icon},  // an image is no menu
      {R"({"tempDirPath":"/etc"})", ""},
      {R"({"title":5})", "invalid args `title` for command `tray:new`: "},
  };
  for (const auto& [args, message] : refused) {
    Answer answer = call("tray:new", args);
    EXPECT_FALSE(answer.ok) << args;
    EXPECT_EQ(answer.payload.rfind(message, 0), 0u) << args << " -> " << answer.payload;
  }
  EXPECT_EQ(made.size(), 1u);  // nothing made for a refused call
}

TEST_F(TrayOperations, SettersReadTheirArguments) {
  const std::string rid = new_tray();
  FakeTray& tray = *made.at(0);
  auto set = [&](const std::string& name, const std::string& rest) {
    return call(name, R"({"rid":)" + rid + (rest.empty() ? "" : "," + rest) + "}");
  };
  EXPECT_EQ(set("tray:set_title", R"("title":"제목")"), (Answer{true, "null"}));
  EXPECT_EQ(tray.title, "제목");
  EXPECT_EQ(set("tray:set_tooltip", ""), (Answer{true, "null"}));
  EXPECT_EQ(tray.tooltip, "");
  EXPECT_EQ(set("tray:set_visible", R"("visible":false)"), (Answer{true, "null"}));
  EXPECT_FALSE(tray.visible);
  EXPECT_EQ(set("tray:set_visible", ""),
            (Answer{false,
                    "invalid args `visible` for command `tray:set_visible`: expected a "
                    "boolean"}));
  EXPECT_EQ(set("tray:set_icon", R"("icon":null)"), (Answer{true, "null"}));
  EXPECT_EQ(tray.icon, nullptr);
  tray.icon_error = "cannot write the tray icon: disk full";
  EXPECT_EQ(set("tray:set_icon", R"("icon":)" + image()),
            (Answer{false, "cannot write the tray icon: disk full"}));
  EXPECT_EQ(set("tray:set_menu", R"("menu":null)"), (Answer{true, "null"}));
  EXPECT_EQ(set("tray:set_temp_dir_path", R"("tempDirPath":")" + dirs.cache + "/tray\""),
            (Answer{true, "null"}));
  EXPECT_EQ(tray.temp_dir, dirs.cache + "/tray");
  EXPECT_FALSE(set("tray:set_temp_dir_path", R"("tempDirPath":"/tmp")").ok);
  EXPECT_EQ(tray.temp_dir, dirs.cache + "/tray");
}

TEST_F(TrayOperations, WhatTheBackEndCannotShowIsRefused) {
  const std::string rid = new_tray();
  FakeTray& tray = *made.at(0);
  const std::string icon = image();
  EXPECT_EQ(call("tray:set_icon_with_as_template",
                 R"({"rid":)" + rid + R"(,"icon":)" + icon + R"(,"asTemplate":true})"),
            (Answer{false,
                    "tray:set_icon_with_as_template with a template image is not supported on "
                    "this platform"}));
  EXPECT_EQ(tray.icons_set, 0);
  EXPECT_EQ(call("tray:set_icon_with_as_template",
                 R"({"rid":)" + rid + R"(,"icon":)" + icon + R"(,"asTemplate":false})"),
            (Answer{true, "null"}));
  EXPECT_EQ(tray.icons_set, 1);
  EXPECT_EQ(call("tray:set_show_menu_on_left_click", R"({"rid":)" + rid + R"(,"onLeft":false})"),
            (Answer{false,
                    "tray:set_show_menu_on_left_click false is not supported on this "
                    "platform"}));
  EXPECT_EQ(call("tray:set_show_menu_on_left_click", R"({"rid":)" + rid + R"(,"onLeft":true})"),
            (Answer{true, "null"}));
  EXPECT_EQ(call("tray:set_icon_as_template", R"({"rid":)" + rid + "}"),
            (Answer{false, "tray:set_icon_as_template is not supported on this platform"}));
}

}  // namespace
}  // namespace ondrel::shell::facilities
