#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

#include "core/glib_ptr.h"

namespace ondrel::shell::gtk {

// Owns one reference to a GObject.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (e.g. from a *_new function).
  explicit GObjectPtr(T* owned) : ptr_(owned) {}
  GObjectPtr(const GObjectPtr& other) : ptr_(other.ptr_) {
    if (ptr_) g_object_ref(ptr_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~GObjectPtr() {
    if (ptr_) g_object_unref(ptr_);
  }

  T* get() const { return ptr_; }
  // Hands the reference to the caller (e.g. to a GDestroyNotify).
  T* release() { return std::exchange(ptr_, nullptr); }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// Boxed values of GTK and WebKit, each released with its own function.
using EventPtr = std::unique_ptr<GdkEvent, core::FreeWith<gdk_event_free>>;
using ScriptReplyPtr =
    std::unique_ptr<WebKitScriptMessageReply, core::FreeWith<webkit_script_message_reply_unref>>;
using UserScriptPtr = std::unique_ptr<WebKitUserScript, core::FreeWith<webkit_user_script_unref>>;

// A script dialog of the engine the app answers later (alert, confirm, prompt,
// leaving the page): the page waits until it is closed. Letting go of it
// closes it with the answer set by then (cancel, when none was).
struct CloseScriptDialog {
  void operator()(WebKitScriptDialog* dialog) const {
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }
};
using HeldScriptDialog = std::unique_ptr<WebKitScriptDialog, CloseScriptDialog>;
inline HeldScriptDialog hold_script_dialog(WebKitScriptDialog* dialog) {
  return HeldScriptDialog(webkit_script_dialog_ref(dialog));
}

// A GDestroyNotify for user data handed over with std::unique_ptr<T>::release().
template <class T>
void delete_owned(gpointer data) {
  std::unique_ptr<T>(static_cast<T*>(data));
}

// Hands `data` to `object` under `key`: the object deletes it when it is
// finalized or the key is set again. Returns the data, which lives as long.
template <class T>
T* set_owned_data(gpointer object, const char* key, std::unique_ptr<T> data) {
  T* kept = data.get();
  g_object_set_data_full(G_OBJECT(object), key, data.release(), delete_owned<T>);
  return kept;
}

// Connects `handler` to `signal` of `instance` with `data` as its user data;
// the connection owns the data and deletes it when it is disconnected.
template <class T>
gulong connect_owning(gpointer instance, const char* signal, GCallback handler,
                      std::unique_ptr<T> data) {
  return g_signal_connect_data(
      instance, signal, handler, data.release(),
      [](gpointer owned, GClosure*) { delete_owned<T>(owned); }, GConnectFlags(0));
}

}  // namespace ondrel::shell::gtk
