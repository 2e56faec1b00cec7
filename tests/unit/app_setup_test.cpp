/*
 * Drives set_up against a FakeApp that records the window specs, windows, menu bar and listeners,
 * and can be told to fail. The window is created and focused first, then the menu bar is
 * installed, then one listener is registered. A window failure stops before the menu. A menu
 * failure keeps the window and registers no listener.
 */
#include <gtest/gtest.h>

#include "app/setup.h"
#include "fake_app.h"

using ondrel::app::set_up;
using ondrel::testing::FakeApp;

TEST(SetUp, OpensTheMainWindowThenInstallsAndRoutesTheMenuBar) {
  FakeApp app;
  ASSERT_TRUE(set_up(app, "http://localhost:3000/dashboard").ok());

  ASSERT_EQ(app.created.size(), 1u);
  const auto& spec = app.created[0];
  EXPECT_EQ(spec.label, "main");
  EXPECT_EQ(spec.title, "Ondrel");
  EXPECT_EQ(spec.url, "http://localhost:3000/dashboard");
  EXPECT_EQ(spec.width, 1440);
  EXPECT_EQ(spec.height, 900);
  EXPECT_EQ(spec.min_width, 960);
  EXPECT_EQ(spec.min_height, 600);
  EXPECT_TRUE(spec.remember_size);
  // The main window gets exactly one focus request.
  EXPECT_EQ(app.windows["main"]->focus_requests, 1);
  ASSERT_TRUE(app.menu_bar.has_value());
  EXPECT_EQ(app.menu_bar->submenus.size(), 5u);
  ASSERT_EQ(app.listeners.size(), 1u);

  // Firing the listener with "file:save" must make the main window run one script that names
  // "save" as a quoted string.
  app.listeners[0](app, "file:save");
  ASSERT_EQ(app.windows["main"]->scripts.size(), 1u);
  EXPECT_NE(app.windows["main"]->scripts[0].find("\"save\""), std::string::npos);
}

TEST(SetUp, WindowFailureStopsBeforeTheMenu) {
  FakeApp app;
  app.create_error = "no display";
  auto status = set_up(app, "http://localhost:3000/dashboard");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "no display");
  EXPECT_FALSE(app.menu_bar.has_value());
}

// The window made before the failing menu is not closed again.
TEST(SetUp, MenuFailureIsReportedAndTheWindowStays) {
  FakeApp app;
  app.menu_error = "bad shortcut";
  auto status = set_up(app, "http://localhost:3000/dashboard");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "bad shortcut");
  EXPECT_TRUE(app.windows.contains("main"));
  EXPECT_TRUE(app.listeners.empty());
}
