#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/app.h"
#include "shell/api/dialogs.h"
#include "shell/common/download_messages.h"
#include "shell/common/download_target.h"

namespace ondrel::shell::common {

// The engine's side of one download, as a back end drives it. Called on the
// main thread only.
class DownloadEngine {
 public:
  virtual ~DownloadEngine() = default;
  // Keeps the engine's download alive from the question until it has ended.
  virtual void hold() = 0;
  virtual void release() = 0;
  // Has the engine write the download into `path`, replacing that file;
  // false when the engine cannot be given it.
  virtual bool write_into(const std::string& path) = 0;
  virtual void cancel() = 0;
  // Removes what the engine may have left beside `path` while writing it.
  virtual void remove_leftovers(const std::string& path) = 0;
  // Shows a failure notice over the download's window.
  virtual void notify(const std::string& message) = 0;
};

// How the engine ended a download that did not finish.
enum class DownloadFailure { kCancelledByUser, kNetwork, kDestination, kOther };

// What a download job needs from the shell; every member outlives the jobs.
struct DownloadServices {
  TaskRuntime& tasks;
  Dialogs& dialogs;
  // Runs work on the main thread (the save dialog is asked from a worker).
  std::function<void(std::function<void()>)> on_main;
};

// One download from the engine's question to its end, on the main thread:
// asks where to save it in the save dialog (from a worker), has the engine
// write into a temporary file beside the chosen one, replaces the chosen
// file only when the download arrived whole, and tells a failure in a
// notice. A cancel (the user's or ours) says nothing.
class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
 public:
  DownloadJob(std::unique_ptr<DownloadEngine> engine, DownloadServices services);

  // The engine asks where to save it; it waits until write_into is called.
  void decide(const std::string& suggested_name);
  void failed(DownloadFailure failure, const std::string& detail);
  void finished();
  // Ends it without a word; nothing is handed over and our file is removed.
  void cancel();

 private:
  void chosen(const DialogAnswer& answer);
  void cancel_with_notice(const std::string& message);
  void discard();

  std::unique_ptr<DownloadEngine> engine_;
  DownloadServices services_;
  std::string name_;
  std::optional<DownloadTarget> target_;
  bool quiet_ = false;  // cancelled by us: nothing more to say
  bool failed_ = false;
  bool ended_ = false;
};

// The downloads under way. At the end of the application the engine stops
// them without a word and their temporary files would stay beside the files
// the user chose: cancel_all() ends each as a cancel does, so none is left.
class RunningDownloads {
 public:
  void add(const std::shared_ptr<DownloadJob>& job);
  void cancel_all();

 private:
  std::vector<std::weak_ptr<DownloadJob>> jobs_;
};

}  // namespace ondrel::shell::common
