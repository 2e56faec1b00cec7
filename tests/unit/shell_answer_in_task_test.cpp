/*
 * Tests answer_in_task, which schedules work on a TaskRuntime and answers the reply with that
 * work's outcome once the task runs. HeldTasks keeps spawned tasks instead of running them, so
 * each case can check there is no answer before the task runs and exactly one after.
 */
#include "shell/api/answer_in_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/unit/recording_reply.h"

namespace ondrel::shell {
namespace {

using testing::Answer;
using testing::RecordingSink;

class HeldTasks : public TaskRuntime {
 public:
  void spawn(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  std::vector<std::function<void()>> tasks;
};

// Each case sets exactly one of status and result; a successful Status answers with the JSON text
// null, a successful Result with its string.
struct Case {
  const char* what;
  std::function<Status()> status;               // when set, the work's outcome
  std::function<Result<std::string>()> result;  // otherwise this
  Answer expected;
};

// The call is answered by the task, once, with the work's outcome; not before it runs.
TEST(AnswerInTask, AnswersWithTheWorksOutcomeOnlyOnceTheTaskRuns) {
  const std::vector<Case> cases = {
      {"status ok", [] { return Status::success(); }, nullptr, {true, "null"}},
      {"status failed",
       [] { return Status::failure("Launcher xdg-open failed"); },
       nullptr,
       {false, "Launcher xdg-open failed"}},
      {"result ok",
       nullptr,
       [] { return Result<std::string>(std::string(R"({"a":1})")); },
       {true, R"({"a":1})"}},
      {"result failed",
       nullptr,
       [] { return Result<std::string>::failure("failed to read /x: larger than 50 MiB"); },
       {false, "failed to read /x: larger than 50 MiB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeldTasks tasks;
    auto sink = std::make_shared<RecordingSink>();
    if (c.status)
      answer_in_task(tasks, Reply(sink), c.status);
    else
      answer_in_task(tasks, Reply(sink), c.result);
    // Nothing is answered when the work is handed over; the held task runs only when the test
    // calls it.
    EXPECT_TRUE(sink->answers().empty());
    ASSERT_EQ(tasks.tasks.size(), 1u);
    tasks.tasks[0]();
    EXPECT_EQ(sink->answers(), std::vector{c.expected});
  }
}

}  // namespace
}  // namespace ondrel::shell
