#include "shell/gtk/downloads_gtk.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "core/diagnostic.h"
#include "core/glib_ptr.h"
#include "core/utf8.h"
#include "shell/common/dialog_texts.h"
#include "shell/common/download_messages.h"
#include "shell/common/download_target.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/message_box.h"

namespace ondrel::shell::gtk {
namespace {

// The title of a failure notice: how a person tells it from the window.
constexpr const char* kNoticeTitle = texts::kDownload.notice_title;
constexpr const char* kCannotSave = texts::kDownload.cannot_save;
constexpr const char* kNoPath = texts::kDownload.no_path;
// WebKit writes a download into this file beside its destination first.
constexpr char kEngineIntermediate[] = ".wkdownload";

}  // namespace

// One download from its first signal to its last, on the main thread.
class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
 public:
  DownloadJob(WebKitDownload* download, const DownloadServices& services)
      : services_(services), engine_(download) {}

  // Asks where to save it; the engine waits until the destination is set.
  void decide(const std::string& suggested_name) {
    held_ = GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(engine_)));
    name_ = suggested_name;
    services_.tasks.spawn([self = shared_from_this(), name = name_]() mutable {
      DialogAnswer answer = self->services_.dialogs.pick_file_to_save({name});
      invoke_on_main(
          [self = std::move(self), answer = std::move(answer)] { self->chosen(answer); });
    });
  }

  void failed(const GError* error) {
    failed_ = true;
    discard();
    if (quiet_ ||
        g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
      return;
    core::write_diagnostic("download failed: " + core::utf8_lossy(name_),
                           error ? error->message : "");
    notify(download_failure_notice(name_, problem_of(error)));
  }

  void finished() {
    ended_ = true;
    if (!failed_ && target_) {
      if (Status done = target_->commit(); !done)
        notify(download_failure_notice(name_, DownloadProblem::kDestination,
                                       kCannotSave + done.message()));
      else
        core::write_diagnostic("download", core::utf8_lossy(target_->target()));
    }
    target_.reset();
    held_ = {};  // the engine may let the download go now
  }

  // Ends it without a word; nothing is handed over and our file is removed.
  void cancel() {
    if (ended_) return;
    quiet_ = true;
    discard();
    webkit_download_cancel(engine_);
  }

 private:
  void chosen(const DialogAnswer& answer) {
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
    std::optional<std::string> path = local_path(answer);
    if (!path) return cancel_with_notice(kNoPath);
    auto prepared = DownloadTarget::prepare(*path);
    if (!prepared)
      return cancel_with_notice(download_failure_notice(name_, DownloadProblem::kDestination,
                                                        kCannotSave + prepared.message()));
    target_.emplace(std::move(prepared.value()));
    core::CharPtr uri(g_filename_to_uri(target_->temp_path().c_str(), nullptr, nullptr));
    if (!uri) return cancel_with_notice(kNoPath);
    // Our own empty file is the destination: the engine must replace it,
    // never the file the user chose.
    webkit_download_set_allow_overwrite(engine_, TRUE);
    webkit_download_set_destination(engine_, uri.get());
  }

  static std::optional<std::string> local_path(const DialogAnswer& answer) {
    if (answer.kind == DialogAnswer::Kind::kPath) return answer.value;
    GObjectPtr<GFile> file(g_file_new_for_uri(answer.value.c_str()));
    core::CharPtr path(g_file_get_path(file.get()));
    if (!path) return std::nullopt;
    return std::string(path.get());
  }

  static DownloadProblem problem_of(const GError* error) {
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK))
      return DownloadProblem::kNetwork;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
      return DownloadProblem::kDestination;
    return DownloadProblem::kOther;
  }

  void cancel_with_notice(const std::string& message) {
    cancel();
    notify(message);
  }

  // Removes our temporary file and what the engine may have left beside it.
  void discard() {
    if (!target_) return;
    std::string leftover = target_->temp_path() + kEngineIntermediate;
    target_.reset();
    (void)::unlink(leftover.c_str());
  }

  void notify(const std::string& message) {
    WebKitWebView* view = webkit_download_get_web_view(engine_);
    GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    GtkWindow* owner = top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    show_error_notice(owner, message, kNoticeTitle);
  }

  DownloadServices services_;
  WebKitDownload* engine_;           // alive while its signals come
  GObjectPtr<WebKitDownload> held_;  // from the question to the end
  std::string name_;
  std::optional<DownloadTarget> target_;
  bool quiet_ = false;  // cancelled by us: nothing more to say
  bool failed_ = false;
  bool ended_ = false;
};

void RunningDownloads::add(const std::shared_ptr<DownloadJob>& job) {
  std::erase_if(jobs_, [](const auto& held) { return held.expired(); });
  jobs_.push_back(job);
}

void RunningDownloads::cancel_all() {
  for (auto& held : std::exchange(jobs_, {}))
    if (auto job = held.lock()) job->cancel();
}

namespace {

using Shared = std::shared_ptr<DownloadJob>;

DownloadJob& of(gpointer data) { return **static_cast<Shared*>(data); }

gboolean on_decide_destination(WebKitDownload*, gchar* suggested_name, gpointer data) {
  of(data).decide(suggested_name ? suggested_name : "");
  return TRUE;  // answered later, when the user has chosen
}

void on_failed(WebKitDownload*, GError* error, gpointer data) { of(data).failed(error); }

void on_finished(WebKitDownload*, gpointer data) { of(data).finished(); }

void connect(WebKitDownload* download, const char* signal, GCallback handler, const Shared& job) {
  connect_owning(download, signal, handler, std::make_unique<Shared>(job));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& services = *static_cast<DownloadServices*>(data);
  auto job = std::make_shared<DownloadJob>(download, services);
  services.running.add(job);
  connect(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
  connect(download, "failed", G_CALLBACK(on_failed), job);
  connect(download, "finished", G_CALLBACK(on_finished), job);
}

}  // namespace

void handle_downloads(WebKitWebContext* context, DownloadServices services) {
  connect_owning(context, "download-started", G_CALLBACK(on_download_started),
                 std::make_unique<DownloadServices>(std::move(services)));
}

}  // namespace ondrel::shell::gtk
