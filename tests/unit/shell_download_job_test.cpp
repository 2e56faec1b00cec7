// One download from the engine's question to its end: the save dialog's
// answer, the file the engine writes into, the chosen file replaced only by a
// whole download, and the notices.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/common/dialog_texts.h"
#include "shell/common/download_job.h"
#include "tests/unit/fake_app.h"
#include "tests/unit/temp_dir.h"

namespace ondrel::shell::common {
namespace {

using testing::entries;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Kind = DialogAnswer::Kind;

// What the job asked of the engine.
struct EngineLog {
  // Counts and records of each engine call, which the tests compare after each step.
  int holds = 0, releases = 0, cancels = 0;
  std::vector<std::string> destinations, leftovers_removed, notices;
};

// A recording engine. write_into always succeeds, so any failure to save comes from the job's own
// checks on the chosen place.
class FakeEngine : public DownloadEngine {
 public:
  // The engine keeps a reference to the fixture's log. Tests reset it with log = {}, in place, so
  // later jobs still write into the same object.
  explicit FakeEngine(EngineLog& log) : log_(log) {}
  void hold() override { ++log_.holds; }
  void release() override { ++log_.releases; }
  bool write_into(const std::string& path) override {
    log_.destinations.push_back(path);
    return true;
  }
  void cancel() override { ++log_.cancels; }
  void remove_leftovers(const std::string& path) override {
    log_.leftovers_removed.push_back(path);
  }
  void notify(const std::string& message) override { log_.notices.push_back(message); }

 private:
  EngineLog& log_;
};

class DownloadJobTest : public ::testing::Test {
 protected:
  // Starts a download of `name` whose save dialog answers `answer`; the
  // answer reaches the job when run_main() runs the main thread's work.
  std::shared_ptr<DownloadJob> start(DialogAnswer answer, const std::string& name = "a.txt") {
    // The dialog's answer is queued before the job asks for it. The job's decide() sends the save
    // request. The answer's handling is posted to main_work and runs only in run_main().
    dialogs.answers.push_back(std::move(answer));
    auto job = std::make_shared<DownloadJob>(
        std::make_unique<FakeEngine>(log),
        DownloadServices{tasks, dialogs, [this](std::function<void()> work) {
                           main_work.push_back(std::move(work));
                         }});
    job->decide(name);
    return job;
  }
  void run_main() {
    // The queue is emptied before its work runs, so work posted while running waits for the next
    // run_main().
    for (auto& work : std::exchange(main_work, {})) work();
  }

  TempDir dir;
  EngineLog log;
  testing::InlineTasks tasks;
  testing::FakeDialogs dialogs;
  std::deque<std::function<void()>> main_work;
};

TEST_F(DownloadJobTest, AWholeDownloadReplacesTheChosenFile) {
  write_file(dir / "report.txt", "old");
  // The file "report.txt" already exists, so this case checks that it is replaced only once the
  // download is whole.
  auto job = start({Kind::kPath, dir / "report.txt"}, "report.txt");
  ASSERT_EQ(dialogs.save_requests.size(), 1u);
  EXPECT_EQ(dialogs.save_requests[0].suggested_name, "report.txt");
  EXPECT_EQ(log.holds, 1);
  EXPECT_TRUE(log.destinations.empty());  // not before the answer is back on the main thread
  run_main();
  ASSERT_EQ(log.destinations.size(), 1u);
  const std::string temp = log.destinations[0];
  // rfind at position 0 is a prefix test. The engine writes into a hidden file in the chosen
  // folder whose name begins with ".report.txt.".
  EXPECT_EQ(temp.rfind(dir / ".report.txt.", 0), 0u) << temp;
  EXPECT_EQ(read_file(dir / "report.txt"), "old");  // untouched while it arrives

  write_file(temp, "new");  // the engine writes the download
  ::testing::internal::CaptureStderr();
  // finished() moves the temporary file over the chosen one, logs the path on stderr and releases
  // the engine once. The folder then holds only report.txt.
  job->finished();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[ondrel] download: " + (dir / "report.txt") + "\n");
  EXPECT_EQ(read_file(dir / "report.txt"), "new");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"report.txt"});
  EXPECT_EQ(log.releases, 1);
  EXPECT_TRUE(log.notices.empty());
  EXPECT_EQ(log.cancels, 0);
}

TEST_F(DownloadJobTest, AFileUriOfTheDialogIsItsPath) {
  // The URI's %20 is decoded, so the temporary name begins with ".a b.txt.".
  start({Kind::kUri, "file://" + dir.path() + "/a%20b.txt"});
  run_main();
  ASSERT_EQ(log.destinations.size(), 1u);
  EXPECT_EQ(log.destinations[0].rfind(dir / ".a b.txt.", 0), 0u) << log.destinations[0];
}

TEST_F(DownloadJobTest, AnswersWithoutAPlaceCancelTheDownload) {
  struct Row {
    DialogAnswer answer;
    std::string notice;  // empty: none
  };
  // A cancelled dialog cancels silently. A failed dialog passes its own text on as the notice. A
  // URI that is not a local file path gets the no_path notice. Each row cancels the engine once
  // and gives no destination.
  const Row rows[] = {
      {{Kind::kCancelled, ""}, ""},
      {{Kind::kFailed, "파일 대화 상자를 열 수 없습니다: no portal"},
       "파일 대화 상자를 열 수 없습니다: no portal"},
      {{Kind::kUri, "sftp://server/home/u/a.txt"}, texts::kDownload.no_path},
      {{Kind::kUri, "file://server/share/a.txt"}, texts::kDownload.no_path},
  };
  for (const Row& row : rows) {
    log = {};
    auto job = start(row.answer);
    run_main();
    EXPECT_EQ(log.cancels, 1) << row.answer.value;
    EXPECT_TRUE(log.destinations.empty()) << row.answer.value;
    EXPECT_EQ(log.notices, row.notice.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{row.notice})
        << row.answer.value;
  }
}

TEST_F(DownloadJobTest, AFolderThatCannotTakeTheFileIsTold) {
  // The folder does not exist, so the job cancels and reports a destination problem: the
  // cannot_save text followed by the OS error text.
  start({Kind::kPath, dir / "missing/a.txt"}, "a.txt");
  run_main();
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(log.notices, std::vector<std::string>{download_failure_notice(
                             "a.txt", DownloadProblem::kDestination,
                             std::string(texts::kDownload.cannot_save) +
                                 "No such file or directory (os error 2)")});
}

TEST_F(DownloadJobTest, AFailedDownloadLeavesTheChosenFileAndIsTold) {
  struct Row {
    DownloadFailure failure;
    DownloadProblem problem;
  };
  // Each engine failure maps to its matching notice problem.
  const Row rows[] = {{DownloadFailure::kNetwork, DownloadProblem::kNetwork},
                      {DownloadFailure::kDestination, DownloadProblem::kDestination},
                      {DownloadFailure::kOther, DownloadProblem::kOther}};
  for (const Row& row : rows) {
    log = {};
    write_file(dir / "doc.txt", "old");
    auto job = start({Kind::kPath, dir / "doc.txt"}, "doc.txt");
    run_main();
    ASSERT_EQ(log.destinations.size(), 1u);
    write_file(log.destinations[0], "par");
    ::testing::internal::CaptureStderr();
    // The engine has written part of the file, then fails. The failure is logged with the
    // suggested name and the reason.
    job->failed(row.failure, "boom");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[ondrel] download failed: doc.txt: boom\n");
    job->finished();
    // After finished(), the old file stays, the engine is told to remove the temporary file (which
    // is the only removal), and exactly one notice and one release follow.
    EXPECT_EQ(read_file(dir / "doc.txt"), "old");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"doc.txt"});
    EXPECT_EQ(log.leftovers_removed, log.destinations);
    EXPECT_EQ(log.notices,
              std::vector<std::string>{download_failure_notice("doc.txt", row.problem)});
    EXPECT_EQ(log.releases, 1);
  }
}

TEST_F(DownloadJobTest, ACancelSaysNothing) {
  // The user's cancel in the engine.
  auto job = start({Kind::kPath, dir / "a.txt"});
  run_main();
  ::testing::internal::CaptureStderr();
  // A user's cancel in the engine gives neither a stderr line nor a notice.
  job->failed(DownloadFailure::kCancelledByUser, "cancelled");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(log.notices.empty());

  // Ours, at the end of the application: the engine's failure that follows is not told.
  log = {};
  RunningDownloads running;
  auto second = start({Kind::kPath, dir / "b.txt"});
  running.add(second);
  run_main();
  // cancel_all cancels the running job's engine once and leaves no file. The failure and finish
  // that follow stay silent.
  running.cancel_all();
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{});
  second->failed(DownloadFailure::kOther, "stopped");
  second->finished();
  EXPECT_TRUE(log.notices.empty());
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{});
}

TEST_F(DownloadJobTest, AnAnswerAfterTheEngineGaveUpIsIgnored) {
  auto job = start({Kind::kPath, dir / "a.txt"});
  // The engine gives up before the dialog's answer has been handled.
  job->failed(DownloadFailure::kNetwork, "gone");
  job->finished();
  // Cleared so that only what the late answer might add is checked.
  log.notices.clear();
  // The late answer does nothing: it writes no destination, gives no notice or cancel, and creates
  // no file.
  run_main();  // the dialog's answer arrives after the end
  EXPECT_TRUE(log.destinations.empty());
  EXPECT_TRUE(log.notices.empty());
  EXPECT_EQ(log.cancels, 0);
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{});
}

}  // namespace
}  // namespace ondrel::shell::common
