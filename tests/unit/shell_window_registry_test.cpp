// A back end's windows by label: what pages and commands find, and when a label is free.
#include "shell/facilities/window_registry.h"

#include <gtest/gtest.h>

#include "tests/unit/fake_app.h"

namespace ondrel::shell::facilities {
namespace {

using testing::FakeWindow;

TEST(WindowRegistryTest, FindsOpenWindowsOnlyAndKeepsALabelTakenUntilDropped) {
  WindowRegistry<FakeWindow> windows;
  auto main = std::make_shared<FakeWindow>("main");
  auto help = std::make_shared<FakeWindow>("help");
  auto about = std::make_shared<FakeWindow>("about");
  windows.add(main);
  windows.add(help);
  windows.add(about);
  help->open = false;  // closed natively, not yet dropped

  EXPECT_EQ(windows.find_open("main"), main);
  EXPECT_EQ(windows.find_open("help"), nullptr);
  EXPECT_EQ(windows.find_open("missing"), nullptr);
  EXPECT_EQ(windows.find("help"), help);
  EXPECT_EQ(windows.open_labels(), (std::vector<std::string>{"about", "main"}));
  EXPECT_EQ(windows.all(), (std::vector<std::shared_ptr<FakeWindow>>{about, help, main}));
  EXPECT_TRUE(windows.contains("help"));

  windows.remove("help");
  windows.remove("missing");
  EXPECT_FALSE(windows.contains("help"));
  EXPECT_EQ(windows.find("help"), nullptr);
  EXPECT_EQ(windows.all().size(), 2u);

  windows.clear();
  EXPECT_FALSE(windows.contains("main"));
  EXPECT_TRUE(windows.open_labels().empty());
}

}  // namespace
}  // namespace ondrel::shell::facilities
