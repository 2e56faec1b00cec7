#include "shell/gtk/dialogs_gtk.h"

#include <gtk/gtk.h>

#include <future>
#include <memory>

#include "core/glib_ptr.h"
#include "shell/common/dialog_texts.h"
#include "shell/common/file_filter_pattern.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/portal_check.h"

namespace ondrel::shell::gtk {
namespace {

// Titles are ours (texts::kFileDialog): GTK shows an empty title bar otherwise.
constexpr const char* kOpenTitle = common::texts::kFileDialog.open_title;
constexpr const char* kSaveTitle = common::texts::kFileDialog.save_title;
constexpr const char* kCannotShow = common::texts::kFileDialog.cannot_show;

using Promise = std::promise<DialogAnswer>;

// One dialog on screen: owns it until the user has answered.
struct ShownDialog {
  GObjectPtr<GtkFileChooserNative> dialog;
  std::shared_ptr<Promise> answer;
};

DialogAnswer chosen_location(GtkFileChooser* chooser) {
  GObjectPtr<GFile> file(gtk_file_chooser_get_file(chooser));
  if (!file) return {};
  if (core::CharPtr path(g_file_get_path(file.get())); path)
    return {DialogAnswer::Kind::kPath, path.get()};
  core::CharPtr uri(g_file_get_uri(file.get()));
  return {DialogAnswer::Kind::kUri, uri.get()};
}

// GTK's file chooser goes on loading its folder after it was closed, and the
// end of that load reaches into the widgets of a chooser already destroyed
// (criticals on standard error when a dialog is cancelled while a slow folder
// still loads). A closed dialog, hidden by then, is therefore freed later.
constexpr guint kKeepClosedDialogSeconds = 10;

void free_later(GObjectPtr<GtkFileChooserNative> dialog) {
  g_timeout_add_seconds_full(
      G_PRIORITY_LOW, kKeepClosedDialogSeconds, [](gpointer) { return G_SOURCE_REMOVE; },
      dialog.release(), g_object_unref);
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ShownDialog> shown(static_cast<ShownDialog*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  DialogAnswer answer;  // anything but "accept" is a cancel
  if (response == GTK_RESPONSE_ACCEPT) answer = chosen_location(GTK_FILE_CHOOSER(dialog));
  shown->answer->set_value(std::move(answer));
  free_later(std::move(shown->dialog));
}

void add_type_filter(GtkFileChooser* chooser, const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating; the chooser sinks it
  gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
  for (const std::string& extension : filter.extensions) {
    std::string glob = common::extension_glob(extension);
    if (!glob.empty()) gtk_file_filter_add_pattern(gtk_filter, glob.c_str());
  }
  gtk_file_chooser_add_filter(chooser, gtk_filter);
}

// Korean whatever the desktop's language, as the dialog's title is.
const char* accept_label(GtkFileChooserAction action) {
  return action == GTK_FILE_CHOOSER_ACTION_SAVE ? common::texts::kFileDialog.save
                                                : common::texts::kFileDialog.open;
}

// Main thread: builds the dialog, lets `configure` fill it in and shows it
// without blocking the loop; the "response" signal delivers the answer.
template <class Configure>
void show_dialog(GtkFileChooserAction action, const char* title, Configure configure,
                 std::shared_ptr<Promise> answer) {
  auto shown = std::make_unique<ShownDialog>(ShownDialog{
      GObjectPtr<GtkFileChooserNative>(gtk_file_chooser_native_new(
          title, nullptr, action, accept_label(action), common::texts::kFileDialog.cancel)),
      std::move(answer)});
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(shown->dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  configure(chooser);
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(shown->dialog.get());
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), shown.release());
  gtk_native_dialog_show(dialog);
}

// Worker thread: has the main thread show the dialog and waits for the answer.
template <class Configure>
DialogAnswer ask(GtkFileChooserAction action, const char* title, Configure configure) {
  if (g_main_context_is_owner(g_main_context_default())) {
    // The answer arrives through the main loop, which would be blocked here.
    return {DialogAnswer::Kind::kFailed, std::string(kCannotShow) + "called on the main thread"};
  }
  if (auto problem = file_chooser_portal_problem())
    return {DialogAnswer::Kind::kFailed, kCannotShow + *problem};

  auto answer = std::make_shared<Promise>();
  std::future<DialogAnswer> future = answer->get_future();
  invoke_on_main([action, title, configure = std::move(configure), answer]() mutable {
    show_dialog(action, title, std::move(configure), std::move(answer));
  });
  try {
    return future.get();
  } catch (const std::future_error&) {
    // The main loop dropped the request without running it (it is ending).
    return {DialogAnswer::Kind::kFailed, std::string(kCannotShow) + "the main loop has stopped"};
  }
}

class GtkDialogs : public Dialogs {
 public:
  DialogAnswer pick_file_to_open(const OpenDialogOptions& options) override {
    return ask(GTK_FILE_CHOOSER_ACTION_OPEN, kOpenTitle,
               [filters = options.filters](GtkFileChooser* chooser) {
                 for (const FileFilter& filter : filters) add_type_filter(chooser, filter);
               });
  }

  DialogAnswer pick_file_to_save(const SaveDialogOptions& options) override {
    return ask(GTK_FILE_CHOOSER_ACTION_SAVE, kSaveTitle,
               [name = options.suggested_name](GtkFileChooser* chooser) {
                 gtk_file_chooser_set_current_name(chooser, name.c_str());
                 gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
               });
  }
};

}  // namespace

std::unique_ptr<Dialogs> make_dialogs() { return std::make_unique<GtkDialogs>(); }

}  // namespace ondrel::shell::gtk
