/*
 * Reads an image from the GTK clipboard for the page and answers its Reply with a files_json list
 * holding one PNG, or none. The Reply is moved to the heap, and on_image owns it once the
 * clipboard answers.
 */
#include "shell/gtk/pasted_image.h"

#include <gtk/gtk.h>

#include <memory>

#include "core/glib_ptr.h"
#include "shell/common/dropped_file_contents.h"

namespace ondrel::shell::gtk {
namespace {

void on_image(GtkClipboard*, GdkPixbuf* image, gpointer data) {
  // Taking back ownership here frees the Reply however the callback returns.
  std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
  std::vector<common::FileForPage> files;
  gchar* png = nullptr;
  gsize size = 0;
  if (image != nullptr && gdk_pixbuf_save_to_buffer(image, &png, &size, "png", nullptr, nullptr)) {
    core::CharPtr owned(png);
    // The time is wall-clock milliseconds, because g_get_real_time gives microseconds.
    files.push_back({"image.png", "image/png", g_get_real_time() / 1000, std::string(png, size)});
  }
  reply->resolve(common::files_json(files));
}

}  // namespace

void answer_with_clipboard_image(WebKitWebView* view, Reply reply) {
  GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD);
  // Asked without waiting: the program that copied the image sends it.
  gtk_clipboard_request_image(clipboard, on_image,
                              std::make_unique<Reply>(std::move(reply)).release());
}

void paste_natively(WebKitWebView* view) {
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
}

}  // namespace ondrel::shell::gtk
