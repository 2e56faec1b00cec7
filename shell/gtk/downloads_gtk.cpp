/*
 * Connects WebKit's download signals to the common DownloadJob. When the context reports a started
 * download, a job is built around a WebKitDownloadEngine and the shared services, then added to
 * the running downloads. The job is connected to the download's "decide-destination", "failed" and
 * "finished" signals. Each of the three connections gets its own heap copy of the shared job
 * pointer through connect_owning, so the job lives while any of them holds it. The job calls back
 * into the engine to keep the download referenced, set its destination, cancel it, delete WebKit's
 * intermediate file and show a notice.
 */
#include "shell/gtk/downloads_gtk.h"

#include <unistd.h>

#include <memory>

#include "core/glib_ptr.h"
#include "shell/common/dialog_texts.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/message_box.h"

namespace ondrel::shell::gtk {
namespace {

// WebKit writes a download into this file beside its destination first.
constexpr char kEngineIntermediate[] = ".wkdownload";

// A WebKitDownload as a DownloadJob drives it.
class WebKitDownloadEngine : public common::DownloadEngine {
 public:
  // Only a borrowed pointer is stored here; a reference is taken only in hold().
  explicit WebKitDownloadEngine(WebKitDownload* download) : download_(download) {}

  // A strong reference kept in held_ keeps the download object alive while the job waits on the
  // user; release() drops it by resetting held_.
  void hold() override {
    held_ = GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download_)));
  }
  void release() override { held_ = {}; }

  // g_filename_to_uri returns null for a path it cannot convert, for example a relative one; the
  // destination is then left unset and false is returned. Allowing overwrite lets WebKit write to
  // a chosen file that already exists instead of failing.
  bool write_into(const std::string& path) override {
    core::CharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) return false;
    webkit_download_set_allow_overwrite(download_, TRUE);
    webkit_download_set_destination(download_, uri.get());
    return true;
  }

  void cancel() override { webkit_download_cancel(download_); }

  // The intermediate file is the destination path with ".wkdownload" appended; unlink's result is
  // ignored, so a file that is already gone is no error.
  void remove_leftovers(const std::string& path) override {
    (void)::unlink((path + kEngineIntermediate).c_str());
  }

  // The download may have no web view. gtk_widget_get_toplevel can return a widget that is not a
  // toplevel, so the toplevel check is needed. In either case the owner is null and the notice is
  // shown without a parent.
  void notify(const std::string& message) override {
    WebKitWebView* view = webkit_download_get_web_view(download_);
    GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    GtkWindow* owner = top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    show_error_notice(owner, message, common::texts::kDownload.notice_title);
  }

 private:
  WebKitDownload* download_;         // alive while its signals come
  GObjectPtr<WebKitDownload> held_;  // from the question to the end
};

// g_error_matches is false for a null error, so a missing error maps to kOther like any unlisted
// code.
common::DownloadFailure failure_of(const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    return common::DownloadFailure::kCancelledByUser;
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK))
    return common::DownloadFailure::kNetwork;
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION))
    return common::DownloadFailure::kDestination;
  return common::DownloadFailure::kOther;
}

// Per-context data for "download-started". It lives as long as that connection and supplies the
// services each new job gets.
struct Downloads {
  common::DownloadServices services;
  common::RunningDownloads& running;
};

using Shared = std::shared_ptr<common::DownloadJob>;

// The data is the Shared* allocated in connect; the first dereference gives the shared_ptr, the
// second the job.
common::DownloadJob& of(gpointer data) { return **static_cast<Shared*>(data); }

// A null suggested name reaches the job as an empty string. Returning TRUE tells WebKit the
// handler has taken the decision, so WebKit sets no destination of its own.
gboolean on_decide_destination(WebKitDownload*, gchar* suggested_name, gpointer data) {
  of(data).decide(suggested_name ? suggested_name : "");
  return TRUE;  // answered later, when the user has chosen
}

// A null error gives an empty message next to kOther.
void on_failed(WebKitDownload*, GError* error, gpointer data) {
  of(data).failed(failure_of(error), error ? error->message : "");
}

void on_finished(WebKitDownload*, gpointer data) { of(data).finished(); }

// Copying the shared_ptr into each handler's data adds one owner per signal.
void connect(WebKitDownload* download, const char* signal, GCallback handler, const Shared& job) {
  connect_owning(download, signal, handler, std::make_unique<Shared>(job));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& downloads = *static_cast<Downloads*>(data);
  auto job = std::make_shared<common::DownloadJob>(std::make_unique<WebKitDownloadEngine>(download),
                                                   downloads.services);
  downloads.running.add(job);
  connect(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
  connect(download, "failed", G_CALLBACK(on_failed), job);
  connect(download, "finished", G_CALLBACK(on_finished), job);
}

}  // namespace

// The Downloads record is owned by the context's handler and holds references to `tasks`,
// `dialogs` and `running`, which is why they must outlive the context.
void handle_downloads(WebKitWebContext* context, TaskRuntime& tasks, Dialogs& dialogs,
                      common::RunningDownloads& running) {
  connect_owning(context, "download-started", G_CALLBACK(on_download_started),
                 std::make_unique<Downloads>(Downloads{{tasks, dialogs, invoke_on_main}, running}));
}

}  // namespace ondrel::shell::gtk
