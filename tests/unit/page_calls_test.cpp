/*
 * Tests that dispatch_page_event embeds its detail as an escaped JavaScript string literal, and
 * that only an open window labelled main receives events.
 */
#include "page/page_calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/fake_app.h"

namespace ondrel::page {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PageCallsTest, EventDetailIsAnEscapedLiteral) {
  testing::FakeApp app;
  auto& main = app.add_window("main");
  // Quote, backslash and newline must each come back escaped inside the literal.
  dispatch_page_event(app, "a\"b\\c\n");
  EXPECT_THAT(main.scripts, ElementsAre(R"(window.dispatchEvent(new CustomEvent("ondrel:menu", )"
                                        R"({detail: "a\"b\\c\n"}));)"));
}

TEST(PageCallsTest, OnlyAnOpenMainWindowCounts) {
  testing::FakeApp app;
  EXPECT_EQ(main_window(app), nullptr);
  auto& other = app.add_window("other");
  auto& main = app.add_window("main");
  EXPECT_NE(main_window(app), nullptr);
  // A closed main makes lookup return null, and the event then reaches no window.
  main.open = false;
  EXPECT_EQ(main_window(app), nullptr);
  dispatch_page_event(app, "save");
  EXPECT_THAT(main.scripts, IsEmpty());
  EXPECT_THAT(other.scripts, IsEmpty());
}

}  // namespace
}  // namespace ondrel::page
