/*
 * Turns the URIs of files dropped on the window into a JSON array that the page can read. Each URI
 * must name a local regular file no larger than kDroppedFileLimit; that file is read whole. Its
 * display name, a MIME type guessed by GIO, its modification time in milliseconds and its bytes in
 * base64 become one object. A URI that fails any check is skipped without a word, so the array may
 * be shorter than the input or empty.
 */
#include "shell/common/dropped_file_contents.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <optional>
#include <span>

#include "core/base64.h"
#include "core/glib_ptr.h"
#include "core/json_writer.h"

namespace ondrel::shell::common {
namespace {

std::optional<FileForPage> read_dropped(const std::string& uri) {
  core::CharPtr path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  if (!path) return std::nullopt;  // another host, or not a file URI
  GStatBuf info;
  // The size is checked before reading, so a large file is never loaded.
  if (g_stat(path.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > kDroppedFileLimit)
    return std::nullopt;
  gchar* data = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.get(), &data, &size, nullptr)) return std::nullopt;
  core::CharPtr owned(data);
  // Checked again because the file may have grown between stat and read.
  if (size > kDroppedFileLimit) return std::nullopt;  // grown since
  core::CharPtr base(g_path_get_basename(path.get()));
  // The display name turns the file name's bytes into UTF-8 text fit for JSON.
  core::CharPtr name(g_filename_display_name(base.get()));
  core::CharPtr guessed(
      g_content_type_guess(name.get(), reinterpret_cast<const guchar*>(data), size, nullptr));
  core::CharPtr mime(guessed ? g_content_type_get_mime_type(guessed.get()) : nullptr);
  FileForPage file;
  file.name = name.get();
  // A browser leaves the type empty where it does not know it.
  if (mime && g_strcmp0(mime.get(), "application/octet-stream") != 0) file.type = mime.get();
  // st_mtime counts seconds and the page gets milliseconds, so 12 becomes 12000; fractions of a
  // second are dropped.
  file.modified_ms = static_cast<long long>(info.st_mtime) * 1000;
  file.bytes.assign(data, size);
  return file;
}

}  // namespace

std::string files_json(const std::vector<FileForPage>& files) {
  core::JsonWriter json;
  json.begin_array();
  for (const FileForPage& file : files) {
    // The bytes are viewed as unsigned so base64_encode can take them as a span.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    json.begin_object()
        .key("name")
        .string(file.name)
        .key("type")
        .string(file.type)
        .key("lastModified")
        .integer(file.modified_ms)
        .key("base64")
        .string(core::base64_encode(std::span(bytes, file.bytes.size())))
        .end_object();
  }
  json.end_array();
  return json.take();
}

std::string dropped_files_json(const std::vector<std::string>& file_uris) {
  std::vector<FileForPage> files;
  for (const std::string& uri : file_uris)
    if (auto file = read_dropped(uri)) files.push_back(std::move(*file));
  return files_json(files);
}

}  // namespace ondrel::shell::common
