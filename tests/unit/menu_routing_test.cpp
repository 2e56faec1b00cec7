/*
 * Tests handle_menu_event, which maps a menu command id to one effect on a FakeApp. Page commands
 * become an "ondrel:menu" CustomEvent script in the open main window, reload runs a page script or
 * a native reload, devtools toggles, and help:site hands the ONDREL_APP_URL address, or a
 * development origin when unset, to the opener inside a task. Unknown ids, a missing main window
 * and failing script or opener calls must print nothing and do nothing else. The last test walks
 * every command item of the bar and expects one observable effect each.
 */
#include "menu/menu_routing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "menu/menu_bar.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/param_names.h"

namespace ondrel::menu {
namespace {

using ::testing::ElementsAre;
using testing::FakeApp;
using testing::FakeWindow;
using ::testing::IsEmpty;

// The exact script expected for a detail; the details used here are plain words, so no escaping is
// involved.
std::string event_script(const std::string& detail) {
  return R"(window.dispatchEvent(new CustomEvent("ondrel:menu", {detail: ")" + detail + "\"}));";
}

// Sets ONDREL_APP_URL for one test and puts back what was there.
class ScopedAppUrl {
 public:
  // A null value unsets the variable; the old value is copied first because the pointer from
  // getenv may not stay valid after setenv.
  explicit ScopedAppUrl(const char* value) {
    if (const char* old = std::getenv("ONDREL_APP_URL")) old_ = old;
    if (value)
      setenv("ONDREL_APP_URL", value, 1);
    else
      unsetenv("ONDREL_APP_URL");
  }
  // Puts back the earlier value, or unsets it if there was none, so later tests see the
  // environment unchanged.
  ~ScopedAppUrl() {
    if (old_)
      setenv("ONDREL_APP_URL", old_->c_str(), 1);
    else
      unsetenv("ONDREL_APP_URL");
  }

 private:
  std::optional<std::string> old_;
};

// One row: the command id and the detail word its event must carry.
struct PageEventRow {
  const char* id;
  const char* detail;
};

class MenuPageEventTest : public ::testing::TestWithParam<PageEventRow> {};

TEST_P(MenuPageEventTest, SendsOneEventToTheMainWindowOnly) {
  FakeApp app;
  FakeWindow& main = app.add_window("main", "http://localhost:3000/dashboard");
  // A second window shows the event goes only to the window labelled main.
  FakeWindow& other = app.add_window("other");
  handle_menu_event(app, GetParam().id);
  EXPECT_THAT(main.scripts, ElementsAre(event_script(GetParam().detail)));
  EXPECT_THAT(other.scripts, IsEmpty());
  EXPECT_FALSE(main.devtools_open);
  EXPECT_THAT(app.opener_.urls, IsEmpty());
}

TEST_P(MenuPageEventTest, DroppedWithoutMainWindow) {
  FakeApp app;
  FakeWindow& other = app.add_window("other");
  // Main exists but is closed, so lookup finds nothing and the event is dropped rather than sent
  // to another window.
  FakeWindow& closed_main = app.add_window("main");
  closed_main.open = false;
  handle_menu_event(app, GetParam().id);
  EXPECT_THAT(closed_main.scripts, IsEmpty());
  EXPECT_THAT(other.scripts, IsEmpty());
  EXPECT_THAT(app.opener_.urls, IsEmpty());
}

// param_name gives names such as "0_file_new", since colons and dashes cannot appear in test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuPageEventTest,
    ::testing::Values(PageEventRow{"file:new", "new"}, PageEventRow{"file:open", "open"},
                      PageEventRow{"file:save", "save"}, PageEventRow{"file:save-as", "save-as"},
                      PageEventRow{"file:print", "print"}, PageEventRow{"view:zoom-in", "zoom-in"},
                      PageEventRow{"view:zoom-out", "zoom-out"},
                      PageEventRow{"view:zoom-reset", "zoom-reset"}),
    [](const auto& info) { return testing_support::param_name(info.index, info.param.id); });

// Repeated activations are not merged: three calls give three scripts.
TEST(MenuRoutingTest, EachActivationSendsItsOwnEvent) {
  FakeApp app;
  FakeWindow& main = app.add_window("main");
  for (int i = 0; i < 3; ++i) handle_menu_event(app, "view:zoom-in");
  EXPECT_THAT(main.scripts, ElementsAre(event_script("zoom-in"), event_script("zoom-in"),
                                        event_script("zoom-in")));
}

// With a live page, reload goes through a page script, leaves the native reload count at zero, and
// opens or creates nothing.
TEST(MenuRoutingTest, ReloadRunsTheScriptInTheMainWindow) {
  FakeApp app;
  FakeWindow& main = app.add_window("main", "http://localhost:3000/documents/7");
  handle_menu_event(app, "view:reload");
  EXPECT_THAT(main.scripts, ElementsAre("window.location.reload();"));
  EXPECT_EQ(main.reloads, 0);
  EXPECT_THAT(app.opener_.urls, IsEmpty());
  EXPECT_TRUE(app.created.empty());
}

// With no live page the native reload runs once and no script is sent.
TEST(MenuRoutingTest, ReloadWithoutALivePageIsNative) {
  FakeApp app;
  FakeWindow& main = app.add_window("main", "http://localhost:3000/documents/7");
  main.live_page = false;
  handle_menu_event(app, "view:reload");
  EXPECT_EQ(main.reloads, 1);
  EXPECT_THAT(main.scripts, IsEmpty());
}

// Each activation flips the devtools state, and no script is involved.
TEST(MenuRoutingTest, DevtoolsToggle) {
  FakeApp app;
  FakeWindow& main = app.add_window("main");
  handle_menu_event(app, "view:devtools");
  EXPECT_TRUE(main.devtools_open);
  handle_menu_event(app, "view:devtools");
  EXPECT_FALSE(main.devtools_open);
  EXPECT_THAT(main.scripts, IsEmpty());
}

// Only a window labelled main is acted on, even if another window has no live page.
TEST(MenuRoutingTest, NativeCommandsWithoutMainWindowDoNothing) {
  FakeApp app;
  FakeWindow& other = app.add_window("other");
  other.live_page = false;
  handle_menu_event(app, "view:reload");
  handle_menu_event(app, "view:devtools");
  EXPECT_THAT(other.scripts, IsEmpty());
  EXPECT_EQ(other.reloads, 0);
  EXPECT_FALSE(other.devtools_open);
}

// The configured address reaches the opener as set, trailing slash included, not the page's
// current address; one spawned task shows the opening runs off the caller.
TEST(MenuRoutingTest, SiteOpensTheBaseAddressUnchanged) {
  ScopedAppUrl url("https://office.example.test/");
  FakeApp app;
  FakeWindow& main = app.add_window("main", "https://office.example.test/dashboard");
  handle_menu_event(app, "help:site");
  EXPECT_THAT(app.opener_.urls, ElementsAre("https://office.example.test/"));
  EXPECT_EQ(app.tasks_.spawned, 1) << "the launcher is waited for off the main thread";
  EXPECT_THAT(main.scripts, IsEmpty());
}

// With the variable unset, the development origin is used without a trailing slash.
TEST(MenuRoutingTest, SiteUsesTheDevelopmentOriginWhenUnset) {
  ScopedAppUrl url(nullptr);
  FakeApp app;
  handle_menu_event(app, "help:site");
  EXPECT_THAT(app.opener_.urls, ElementsAre("http://localhost:3000"));
}

// No main window is needed, and an opener failure is neither printed nor a reason to quit.
TEST(MenuRoutingTest, SiteWorksWithoutMainWindowAndIgnoresLauncherFailure) {
  ScopedAppUrl url("http://127.0.0.1:3000/");
  FakeApp app;
  app.opener_.error = "Launcher xdg-open failed with exit status: 4";
  ::testing::internal::CaptureStderr();
  handle_menu_event(app, "help:site");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(app.opener_.urls, ElementsAre("http://127.0.0.1:3000/"));
  EXPECT_EQ(app.quit_calls, 0);
}

// Both a page event and a scripted reload are refused by the window, and neither prints anything.
TEST(MenuRoutingTest, UndeliverableScriptIsIgnoredSilently) {
  FakeApp app;
  FakeWindow& main = app.add_window("main");
  main.script_error = "web view is gone";
  ::testing::internal::CaptureStderr();
  handle_menu_event(app, "file:save");
  handle_menu_event(app, "view:reload");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(main.scripts, IsEmpty());
}

class MenuUnknownIdTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MenuUnknownIdTest, DoesNothing) {
  FakeApp app;
  FakeWindow& main = app.add_window("main");
  ::testing::internal::CaptureStderr();
  handle_menu_event(app, GetParam());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_THAT(main.scripts, IsEmpty());
  EXPECT_FALSE(main.devtools_open);
  EXPECT_THAT(app.opener_.urls, IsEmpty());
  EXPECT_EQ(app.quit_calls, 0);
}

// Lookup is exact: case variants, surrounding spaces, a trailing newline, an embedded NUL (a
// ten-byte string), an added suffix and bare words must all do nothing.
INSTANTIATE_TEST_SUITE_P(
    Ids, MenuUnknownIdTest,
    ::testing::Values("", "file:quit", "save", "file:Save", "FILE:SAVE", "View:Reload",
                      "view:DevTools", "Help:Site", "file:save ", " file:save", "file:save-as\n",
                      std::string("file:save\0", 10), "help:site/", "open-pending"),
    [](const auto& info) { return testing_support::param_name(info.index, info.param); });

// Every command item of the bar reaches an action of its own.
TEST(MenuRoutingTest, EveryCommandOfTheBarIsRouted) {
  // Set here so help:site does not depend on the environment of the test run.
  ScopedAppUrl url("http://127.0.0.1:3000");
  for (const auto& submenu : build_menu_bar().submenus) {
    for (const auto& entry : submenu.entries) {
      const auto* command = std::get_if<shell::CommandItem>(&entry);
      if (command == nullptr) continue;
      // A fresh app per command keeps one command's effects out of the next one's count.
      FakeApp app;
      FakeWindow& main = app.add_window("main");
      handle_menu_event(app, command->id);
      // Only scripts, open devtools and opened URLs are counted, so reload counts through its page
      // script; native reloads and spawned tasks are not counted.
      int effects =
          int(main.scripts.size()) + int(main.devtools_open) + int(app.opener_.urls.size());
      EXPECT_EQ(effects, 1) << command->id;
    }
  }
}

}  // namespace
}  // namespace ondrel::menu
