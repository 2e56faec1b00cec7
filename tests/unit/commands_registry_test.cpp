// The command registry: admission, name matching, decoding failures, tasks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/pending_file.h"
#include "commands/registry.h"
#include "config/build_config.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/recording_reply.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::commands {
namespace {

using testing::Answer;
using testing::FakeApp;
using testing::TestCall;

constexpr char kDevPage[] = "http://localhost:3000/dashboard";

// Keeps spawned tasks until the test runs them, in any order.
class DeferredTasks : public shell::TaskRuntime {
 public:
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  std::vector<std::function<void()>> tasks;
};

class DeferredApp : public FakeApp {
 public:
  shell::TaskRuntime& tasks() override { return deferred; }
  DeferredTasks deferred;
};

Answer resolved(std::string json) { return {true, std::move(json)}; }
Answer rejected(std::string message) { return {false, std::move(message)}; }

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() {
    main_window = &app.add_window("main", kDevPage);
    app.state().emplace<PendingFile>();
  }

  // Runs one call through the registry; returns its answers.
  std::vector<Answer> run(const std::string& name, const std::string& args = "{}",
                          const std::string& page_url = kDevPage,
                          const std::string& label = "main") {
    TestCall t(name, shell::JsonText(args), page_url, label);
    EXPECT_TRUE(handle_page_command(app, t.call)) << name;
    return t.answers();
  }

  FakeApp app;
  testing::FakeWindow* main_window = nullptr;
};

struct AdmissionCase {
  std::string label;
  std::string page_url;
  bool admitted;
};

TEST_F(RegistryTest, AdmitsOnlyTheMainWindowOnTheAdmittedOrigins) {
  const std::string production(config::kProductionOrigin);
  const std::vector<AdmissionCase> cases = {
      {"main", "http://localhost:3000/dashboard", true},
      {"main", "http://localhost:3000", true},
      {"main", "http://localhost:3000/a/b?q=1&r=%20#section", true},
      {"main", "http://LOCALHOST:3000/", true},
      {"main", production + "/", true},
      {"main", production + ":443/docs?id=1#x", true},
      {"main", "ondrel://localhost/index.html", true},
      {"about", "ondrel://localhost/", false},
      {"popup", "ondrel://localhost/index.html", false},
      {"", "http://localhost:3000/dashboard", false},
      {"Main", "http://localhost:3000/dashboard", false},
      {"settings", "http://localhost:3000/dashboard", false},
      {"settings", production + "/", false},
      {"main", "http://localhost:3000.evil.example/", false},
      {"main", "https://localhost:3000/", false},
      {"main", "http://localhost:3001/", false},
      {"main", "http://localhost/", false},
      {"main", "http://127.0.0.1:3000/", false},
      {"main", "http://localhost:3000@evil.example/", false},
      {"main", "http://evil.example/?http://localhost:3000", false},
      {"main", "http://" + production.substr(8) + "/", false},
      {"main", production + ".evil.example/", false},
      {"main", "ondrel://evil/", false},
      {"main", "about:blank", false},
      {"main", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " " + c.page_url);
    (void)main_window->set_title("before");
    auto answers = run("set_window_title", R"({"title":"x"})", c.page_url, c.label);
    if (c.admitted) {
      EXPECT_EQ(answers, std::vector{resolved("null")});
      EXPECT_EQ(main_window->title(), "x \u2014 Ondrel");
    } else {
      EXPECT_EQ(answers, std::vector{rejected("Command set_window_title not allowed by ACL")});
      EXPECT_EQ(main_window->title(), "before");
    }
  }
}

TEST_F(RegistryTest, ASecondWindowOnAnAdmittedOriginReachesNothing) {
  testing::FakeWindow& second = app.add_window("popup", "ondrel://localhost/index.html");
  app.state().find<PendingFile>()->store("/tmp/waiting.txt");
  for (const std::string url : {"ondrel://localhost/index.html", kDevPage}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(run("take_pending_file", "{}", url, "popup"),
              std::vector{rejected("Command take_pending_file not allowed by ACL")});
    EXPECT_EQ(run("set_window_title", R"({"title":"x"})", url, "popup"),
              std::vector{rejected("Command set_window_title not allowed by ACL")});
  }
  EXPECT_EQ(second.title(), "");
  EXPECT_EQ(main_window->title(), "");
  EXPECT_EQ(run("take_pending_file", "{}", "ondrel://localhost/index.html", "main"),
            std::vector{resolved(R"("/tmp/waiting.txt")")});
}

TEST_F(RegistryTest, RefusesEveryNameFromAnotherOriginBeforeAnythingRuns) {
  app.state().find<PendingFile>()->store("/tmp/waiting.txt");
  EXPECT_EQ(run("take_pending_file", "{}", "http://127.0.0.1:3000/"),
            std::vector{rejected("Command take_pending_file not allowed by ACL")});
  EXPECT_EQ(run("no_such_command", "{}", "http://127.0.0.1:3000/"),
            std::vector{rejected("Command no_such_command not allowed by ACL")});
  EXPECT_EQ(run("open_local_file", R"({"filters":[]})", "https://evil.example/"),
            std::vector{rejected("Command open_local_file not allowed by ACL")});
  EXPECT_EQ(app.tasks_.spawned, 0);
  EXPECT_TRUE(app.dialogs_.open_requests.empty());
  EXPECT_EQ(app.state().find<PendingFile>()->take(), "/tmp/waiting.txt");
}

TEST_F(RegistryTest, LeavesNamesThatAreNotExactlyACommandUnanswered) {
  const std::vector<std::string> names = {"open_External",
                                          "open_external ",
                                          " open_external",
                                          "OPEN_EXTERNAL",
                                          std::string("open_external\0", 14),
                                          "",
                                          "window:set_title"};
  for (const auto& name : names) {
    TestCall t(name);
    EXPECT_FALSE(handle_page_command(app, t.call)) << name;
    EXPECT_FALSE(t.call.reply.answered());
    EXPECT_TRUE(t.answers().empty());
  }
  EXPECT_TRUE(app.opener_.urls.empty());
}

TEST_F(RegistryTest, AnswersDecodingFailuresUnchangedAndRunsNoBody) {
  EXPECT_EQ(run("open_external", "{}"),
            std::vector{rejected("invalid args `url` for command `open_external`: command "
                                 "open_external missing required key url")});
  EXPECT_EQ(run("set_window_title", R"({"title":5})"),
            std::vector{rejected("invalid args `title` for command `set_window_title`: invalid "
                                 "type: integer `5`, expected a string")});
  EXPECT_EQ(run("set_session_cookie", R"({"token":null})"),
            std::vector{rejected("invalid args `token` for command `set_session_cookie`: "
                                 "invalid type: null, expected a string")});
  EXPECT_EQ(run("save_local_file", R"({"base64Data":"aGk="})"),
            std::vector{rejected("invalid args `suggestedName` for command `save_local_file`: "
                                 "command save_local_file missing required key suggestedName")});
  EXPECT_EQ(run("open_local_file", R"({"filters":["pdf",3]})"),
            std::vector{rejected("invalid args `filters` for command `open_local_file`: invalid "
                                 "type: integer `3`, expected a string")});
  EXPECT_TRUE(app.opener_.urls.empty());
  EXPECT_TRUE(main_window->scripts.empty());
  EXPECT_EQ(main_window->title(), "");
  EXPECT_TRUE(app.dialogs_.open_requests.empty());
  EXPECT_TRUE(app.dialogs_.save_requests.empty());
}

TEST_F(RegistryTest, AnswersARawBytePayloadWithTheBytesMessage) {
  TestCall t("read_local_file", shell::RawBytes{1, 2, 3});
  EXPECT_TRUE(handle_page_command(app, t.call));
  EXPECT_EQ(t.answers(),
            std::vector{rejected("invalid args `path` for command `read_local_file`: command "
                                 "read_local_file expected a value for key path but the IPC call "
                                 "used a bytes payload")});
}

TEST_F(RegistryTest, RunsTheCommandsThatWaitAsTasksAndTheOthersInline) {
  EXPECT_EQ(run("open_local_file", R"({"filters":[]})"), std::vector{resolved("null")});
  EXPECT_EQ(run("save_local_file", R"({"base64Data":"aGk=","suggestedName":"a.txt"})"),
            std::vector{resolved("null")});
  EXPECT_EQ(app.tasks_.spawned, 2);
  ASSERT_EQ(app.dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(app.dialogs_.save_requests[0].suggested_name, "a.txt");

  // The launcher is waited for in a task as well.
  EXPECT_EQ(run("open_external", R"({"url":"https://example.com/"})"),
            std::vector{resolved("null")});
  EXPECT_EQ(app.tasks_.spawned, 3);

  // So is a file read, which may be 50 MiB.
  run("read_local_file", R"({"path":"/nonexistent/file"})");
  EXPECT_EQ(app.tasks_.spawned, 4);

  run("take_pending_file");
  run("set_window_title", R"({"title":"t"})");
  run("set_session_cookie", R"({"token":"t"})");
  EXPECT_EQ(app.tasks_.spawned, 4);
}

TEST(RegistryTaskTest, AnswersOpenExternalOnlyOnceTheLauncherHasEnded) {
  DeferredApp app;
  app.add_window("main", kDevPage);
  app.opener_.error = "Launcher xdg-open failed with exit status: 3";
  TestCall t("open_external", shell::JsonText(R"({"url":"https://example.com/"})"));
  ASSERT_TRUE(handle_page_command(app, t.call));
  EXPECT_TRUE(app.opener_.urls.empty());
  EXPECT_TRUE(t.answers().empty());

  ASSERT_EQ(app.deferred.tasks.size(), 1u);
  app.deferred.tasks[0]();
  EXPECT_EQ(app.opener_.urls, std::vector<std::string>{"https://example.com/"});
  EXPECT_EQ(t.answers(), std::vector{rejected("Launcher xdg-open failed with exit status: 3")});
}

TEST(RegistryTaskTest, ReturnsBeforeATaskAnswersAndRoutesOutOfOrderAnswers) {
  DeferredApp app;
  app.add_window("main", kDevPage);
  testing::TempDir dir;
  app.dialogs_.answers = {{shell::DialogAnswer::Kind::kPath, dir / "first.txt"},
                          {shell::DialogAnswer::Kind::kPath, dir / "second.txt"}};
  TestCall first("save_local_file",
                 shell::JsonText(R"({"base64Data":"MQ==","suggestedName":"1"})"));
  TestCall second("save_local_file",
                  shell::JsonText(R"({"base64Data":"Mg==","suggestedName":"2"})"));
  ASSERT_TRUE(handle_page_command(app, first.call));
  ASSERT_TRUE(handle_page_command(app, second.call));
  EXPECT_TRUE(first.answers().empty());
  EXPECT_TRUE(second.answers().empty());

  TestCall inline_call("take_pending_file");  // no PendingFile registered here
  ASSERT_TRUE(handle_page_command(app, inline_call.call));
  EXPECT_EQ(inline_call.answers().size(), 1u);

  ASSERT_EQ(app.deferred.tasks.size(), 2u);
  app.deferred.tasks[1]();  // the second call's task finishes first
  EXPECT_TRUE(first.answers().empty());
  ASSERT_EQ(second.answers().size(), 1u);
  app.deferred.tasks[0]();
  ASSERT_EQ(first.answers().size(), 1u);
  // Each call gets the path of its own dialog: the first task asked first.
  EXPECT_EQ(second.answers()[0], resolved("\"" + dir / "first.txt" + "\""));
  EXPECT_EQ(first.answers()[0], resolved("\"" + dir / "second.txt" + "\""));
}

TEST_F(RegistryTest, AnswersByTheAnswerForms) {
  testing::TempDir dir;
  testing::write_file(dir / "hello.txt", "hi");
  EXPECT_EQ(run("read_local_file", R"({"path":")" + dir / "hello.txt" + R"(","extra":[1]})"),
            std::vector{resolved(R"({"name":"hello.txt","size":2,"base64":"aGk="})")});
  auto missing = run("read_local_file", R"({"path":"/nonexistent/x"})");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_FALSE(missing[0].ok);
  EXPECT_EQ(missing[0].payload, "파일을 열 수 없습니다: No such file or directory (os error 2)");

  app.state().find<PendingFile>()->store("/tmp/a \"b\".txt");
  EXPECT_EQ(run("take_pending_file", R"({"ignored":true})"),
            std::vector{resolved(R"("/tmp/a \"b\".txt")")});
  EXPECT_EQ(run("take_pending_file"), std::vector{resolved("null")});
}

TEST_F(RegistryTest, TakePendingFileIgnoresAnyArguments) {
  auto* pending = app.state().find<PendingFile>();
  pending->store("/x");
  EXPECT_EQ(run("take_pending_file", "[1,2]"), std::vector{resolved(R"("/x")")});
  pending->store("/y");
  TestCall t("take_pending_file", shell::RawBytes{7});
  ASSERT_TRUE(handle_page_command(app, t.call));
  EXPECT_EQ(t.answers(), std::vector{resolved(R"("/y")")});
}

}  // namespace
}  // namespace ondrel::commands
