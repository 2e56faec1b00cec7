#pragma once

#include <glib.h>

#include <memory>

// Owners of GLib's plain (non-GObject) values, each released with its own
// free function. GObject references and the boxed values of GTK and WebKit
// are held by shell/gtk/gobject_ptr.h, the only room that includes them.
namespace ondrel::core {

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

// Memory from g_malloc and its kin (g_strdup, g_filename_to_uri …).
template <class T>
using GFreePtr = std::unique_ptr<T, FreeWith<g_free>>;
using CharPtr = GFreePtr<gchar>;

using UriPtr = std::unique_ptr<GUri, FreeWith<g_uri_unref>>;
using StrvPtr = std::unique_ptr<gchar*, FreeWith<g_strfreev>>;
using DirPtr = std::unique_ptr<GDir, FreeWith<g_dir_close>>;
using ListPtr = std::unique_ptr<GList, FreeWith<g_list_free>>;  // the list, not its items
using BytesPtr = std::unique_ptr<GBytes, FreeWith<g_bytes_unref>>;
using VariantPtr = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;
using PatternSpecPtr = std::unique_ptr<GPatternSpec, FreeWith<g_pattern_spec_free>>;
using KeyFilePtr = std::unique_ptr<GKeyFile, FreeWith<g_key_file_unref>>;

// Owns the GError a GLib call reports through its GError** parameter:
//   ErrorSlot error; g_file_get_contents(path, &data, &size, error.out());
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ~ErrorSlot() { g_clear_error(&error_); }

  GError** out() {
    g_clear_error(&error_);
    return &error_;
  }
  GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

}  // namespace ondrel::core
