/*
 * Carries one download from the engine's question to its end, always on the main thread. decide
 * holds the engine and asks the save dialog on a worker; the answer comes back through on_main to
 * chosen. chosen prepares a DownloadTarget and has the engine write into its temporary file.
 * finished commits that file; failed and cancel discard it. quiet_, failed_ and ended_ record how
 * the job ended, so a late dialog answer or our own cancel adds no notice. RunningDownloads holds
 * weak references only, so it never keeps a job alive.
 */
#include "shell/common/download_job.h"

#include <utility>

#include "core/diagnostic.h"
#include "core/utf8.h"
#include "shell/common/dialog_texts.h"

namespace ondrel::shell::common {
namespace {

// kCancelledByUser also falls through to kOther, but failed returns before any notice for that
// case.
DownloadProblem problem_of(DownloadFailure failure) {
  switch (failure) {
    case DownloadFailure::kNetwork:
      return DownloadProblem::kNetwork;
    case DownloadFailure::kDestination:
      return DownloadProblem::kDestination;
    case DownloadFailure::kCancelledByUser:
    case DownloadFailure::kOther:
      break;
  }
  return DownloadProblem::kOther;
}

}  // namespace

DownloadJob::DownloadJob(std::unique_ptr<DownloadEngine> engine, DownloadServices services)
    : engine_(std::move(engine)), services_(std::move(services)) {}

void DownloadJob::decide(const std::string& suggested_name) {
  // Held before the dialog opens, so the engine's download survives until finished calls release.
  engine_->hold();
  name_ = suggested_name;
  // The task captures shared_from_this(), so the job stays alive until chosen runs; a job must be
  // owned by a shared_ptr before decide is called. The name is copied so the worker never reads
  // name_.
  services_.tasks.spawn([self = shared_from_this(), name = name_]() mutable {
    DialogAnswer answer = self->services_.dialogs.pick_file_to_save({name});
    auto on_main = self->services_.on_main;
    // on_main is copied out first because self is moved into the posted closure.
    on_main([self = std::move(self), answer = std::move(answer)] { self->chosen(answer); });
  });
}

void DownloadJob::failed(DownloadFailure failure, const std::string& detail) {
  // Set before discard, so a later finished skips commit.
  failed_ = true;
  discard();
  // quiet_ means we cancelled it ourselves, so the failure our cancel caused stays silent.
  if (quiet_ || failure == DownloadFailure::kCancelledByUser) return;
  core::write_diagnostic("download failed: " + core::utf8_lossy(name_), detail);
  engine_->notify(download_failure_notice(name_, problem_of(failure)));
}

void DownloadJob::finished() {
  ended_ = true;
  // target_ is empty when no destination was chosen or it was discarded; then finished only
  // releases the engine.
  if (!failed_ && target_) {
    if (Status done = target_->commit(); !done)
      engine_->notify(download_failure_notice(name_, DownloadProblem::kDestination,
                                              texts::kDownload.cannot_save + done.message()));
    else
      core::write_diagnostic("download", core::utf8_lossy(target_->target()));
  }
  // On success commit already cleared the temporary path; if commit was not reached, the reset
  // removes the file.
  target_.reset();
  engine_->release();  // the engine may let the download go now
}

void DownloadJob::cancel() {
  // Once finished has run, cancel does nothing, so cancel_all at shutdown leaves completed
  // downloads alone.
  if (ended_) return;
  quiet_ = true;
  discard();
  engine_->cancel();
}

void DownloadJob::chosen(const DialogAnswer& answer) {
  if (ended_) return;  // the engine gave up on it while the dialog was open
  switch (answer.kind) {
    case DialogAnswer::Kind::kCancelled:
      return cancel();
    case DialogAnswer::Kind::kFailed:
      return cancel_with_notice(answer.value);
    case DialogAnswer::Kind::kPath:
    case DialogAnswer::Kind::kUri:
      break;
  }
  // Both path and URI answers must yield a local path, because the temporary file must sit beside
  // the target.
  std::optional<std::string> path = chosen_local_path(answer);
  if (!path) return cancel_with_notice(texts::kDownload.no_path);
  auto prepared = DownloadTarget::prepare(*path);
  if (!prepared)
    return cancel_with_notice(download_failure_notice(
        name_, DownloadProblem::kDestination, texts::kDownload.cannot_save + prepared.message()));
  // target_ is set before write_into, so a failure's cancel can discard the new temporary file.
  target_.emplace(std::move(prepared.value()));
  // Our own empty file is the destination: the engine must replace it,
  // never the file the user chose.
  if (!engine_->write_into(target_->temp_path()))
    return cancel_with_notice(texts::kDownload.no_path);
}

void DownloadJob::cancel_with_notice(const std::string& message) {
  // cancel first sets quiet_, so only this one notice is shown.
  cancel();
  engine_->notify(message);
}

// Removes our temporary file and what the engine may have left beside it.
void DownloadJob::discard() {
  if (!target_) return;
  // The path is copied before reset, which removes our file; the engine then cleans up beside that
  // name.
  std::string temp = target_->temp_path();
  target_.reset();
  engine_->remove_leftovers(temp);
}

void RunningDownloads::add(const std::shared_ptr<DownloadJob>& job) {
  // Each add drops jobs that have already been destroyed, so the list does not grow with old
  // downloads.
  std::erase_if(jobs_, [](const auto& held) { return held.expired(); });
  jobs_.push_back(job);
}

void RunningDownloads::cancel_all() {
  // The list is emptied before cancelling, so a second call finds nothing; jobs already destroyed
  // fail lock() and are skipped.
  for (auto& held : std::exchange(jobs_, {}))
    if (auto job = held.lock()) job->cancel();
}

}  // namespace ondrel::shell::common
