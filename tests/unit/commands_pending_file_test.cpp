// The pending document hand-off: handle_opened_documents and take_pending_file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/pending_file.h"
#include "tests/unit/fake_app.h"

namespace ondrel::commands {
namespace {

using testing::FakeApp;

// A main window that runs a check whenever a script reaches its page.
class WatchedWindow : public testing::FakeWindow {
 public:
  WatchedWindow() : FakeWindow("main") {}
  Status evaluate_script(std::string script) override {
    if (on_script) on_script();
    return FakeWindow::evaluate_script(std::move(script));
  }
  std::function<void()> on_script;
};

class PendingFileTest : public ::testing::Test {
 protected:
  PendingFileTest() : window(std::make_shared<WatchedWindow>()) {
    app.windows["main"] = window;
    pending = &app.state().emplace<PendingFile>();
  }
  FakeApp app;
  std::shared_ptr<WatchedWindow> window;
  PendingFile* pending = nullptr;
};

struct HandOffCase {
  std::vector<std::string> urls;
  std::optional<std::string> stored;
};

TEST_F(PendingFileTest, StoresTheFirstLocalPathAndAnnouncesItOnce) {
  const std::vector<HandOffCase> cases = {
      {{"file:///tmp/a%20b.txt"}, "/tmp/a b.txt"},
      {{"file://localhost/tmp/x.hwp"}, "/tmp/x.hwp"},
      {{"file:///home/%EB%AC%B8%EC%84%9C.txt"}, "/home/\uBB38\uC11C.txt"},
      {{"file:///tmp/%FF.txt"}, "/tmp/\uFFFD.txt"},
      {{"file:///first.txt", "file:///second.txt"}, "/first.txt"},
      {{"file://server/share/x.txt", "file:///local.txt"}, "/local.txt"},
      {{"file://server/share/x.txt"}, std::nullopt},
      {{"file:///home/u/x.txt?q#f"}, "/home/u/x.txt"},
      {{"file:///home/u/a%2Fb.txt", "file:///home/u/c.txt"}, "/home/u/c.txt"},
      {{"file://192.168.0.1/x.txt"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.urls.empty() ? "(none)" : c.urls.front());
    window->scripts.clear();
    handle_opened_documents(app, c.urls);
    EXPECT_EQ(take_pending_file(*pending), c.stored);
    if (c.stored)
      EXPECT_EQ(
          window->scripts,
          std::vector<std::string>{
              R"(window.dispatchEvent(new CustomEvent("ondrel:menu", {detail: "open-pending"}));)"});
    else
      EXPECT_TRUE(window->scripts.empty());
  }
}

TEST_F(PendingFileTest, StoresBeforeTheEventWithTheLockReleased) {
  std::optional<std::string> seen_by_page;
  // The page reacts to the event by taking the file; a held lock would hang
  // here, a late store would leave the slot empty.
  window->on_script = [&] { seen_by_page = take_pending_file(*pending); };
  handle_opened_documents(app, {"file:///docs/report.hwp"});
  EXPECT_EQ(seen_by_page, "/docs/report.hwp");
  EXPECT_EQ(take_pending_file(*pending), std::nullopt);
}

TEST_F(PendingFileTest, KeepsOnlyTheLatestHandOffAndAnswersItOnce) {
  handle_opened_documents(app, {"file:///one.txt"});
  handle_opened_documents(app, {"file:///two.txt"});
  EXPECT_EQ(window->scripts.size(), 2u);
  EXPECT_EQ(take_pending_file(*pending), "/two.txt");
  EXPECT_EQ(take_pending_file(*pending), std::nullopt);
}

TEST_F(PendingFileTest, StoresWithoutAMainWindowAndSendsNothing) {
  window->open = false;
  handle_opened_documents(app, {"file:///later.txt"});
  EXPECT_TRUE(window->scripts.empty());
  EXPECT_EQ(take_pending_file(*pending), "/later.txt");
}

TEST(PendingFileStartTest, AnswersTheCommandLineDocumentWithoutAnEvent) {
  PendingFile pending(std::string("relative/name.txt"));
  EXPECT_EQ(take_pending_file(pending), "relative/name.txt");
  EXPECT_EQ(take_pending_file(pending), std::nullopt);
}

}  // namespace
}  // namespace ondrel::commands
