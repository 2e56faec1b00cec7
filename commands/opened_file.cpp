#include "commands/opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core/base64.h"
#include "core/json_writer.h"
#include "core/large_buffer.h"
#include "core/os_error.h"
#include "core/read_limit.h"
#include "core/unique_fd.h"
#include "core/utf8.h"

namespace ondrel::commands {
namespace {

using core::UniqueFd;

using core::kReadLimit;
constexpr char kCannotOpen[] = "파일을 열 수 없습니다: ";
constexpr char kNotAFile[] = "파일이 아닙니다.";
constexpr char kTooLarge[] = "파일이 너무 큽니다. 최대 50MB까지 열 수 있습니다.";
constexpr char kCannotRead[] = "파일을 읽을 수 없습니다: ";

Result<OpenedFile> fail(std::string message) {
  return Result<OpenedFile>::failure(std::move(message));
}

// Raw bytes are read this many at a time and encoded at once: a multiple of
// three, so only the last read of a file can end in padding, and small
// enough to stay in the cache between the read and the encoding.
constexpr std::size_t kReadChunk = 3 * 64 * 1024;

// Fills `chunk` from `fd` as far as the file goes; how many bytes it holds.
core::OsResult<std::size_t> read_chunk(int fd, std::span<std::uint8_t> chunk) {
  std::size_t filled = 0;
  while (filled < chunk.size()) {
    ssize_t n = ::read(fd, chunk.data() + filled, chunk.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return core::OsError::last();
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

// Reads `fd` to its end into `file` as Base64, encoding each chunk as it
// arrives, so the raw bytes of the whole file are never held next to their
// text. `expected` and `room` size the text's buffer; a file that has grown
// since is read to its end all the same.
core::OsStatus read_as_base64(int fd, std::uint64_t expected, std::size_t room, OpenedFile& file) {
  std::string& text = file.base64;
  text.reserve(core::base64_encoded_size(expected) + room);
  core::prefer_huge_pages(text.data(), text.capacity());
  std::vector<std::uint8_t> chunk(kReadChunk);
  for (;;) {
    auto read = read_chunk(fd, chunk);
    if (!read) return read.error();
    const std::size_t filled = read.value();
    const std::size_t at = text.size();
    text.resize(at + core::base64_encoded_size(filled));
    core::base64_encode_into(std::span(chunk.data(), filled), text.data() + at);
    file.size += filled;
    if (filled < chunk.size()) return {};  // the end of the file
  }
}

std::string_view final_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Room for the answer around the Base64 text: escaping grows each byte of
// the name to six characters at most, and the size has at most 20 digits.
std::size_t json_room(std::size_t name_size) { return 64 + 6 * name_size; }

// Everything of the answer before the Base64 text. Assembled here rather than
// with JsonWriter: the answer is made in the Base64 text's own buffer, so the
// 67 MB member is never copied.
std::string json_head(const OpenedFile& file) {
  std::array<char, 20> digits;
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), file.size);
  (void)ec;  // 20 digits always hold a 64-bit value
  std::string head;
  head.reserve(json_room(file.name.size()));
  head += "{\"name\":";
  core::append_json_string(head, file.name);
  head += ",\"size\":";
  head.append(digits.data(), end);
  head += ",\"base64\":\"";
  return head;
}

}  // namespace

std::string to_json(const OpenedFile& file) {
  std::string json = json_head(file);
  json.reserve(json.size() + file.base64.size() + 2);
  json += file.base64;  // the alphabet needs no escaping
  json += "\"}";
  return json;
}

std::string to_json(OpenedFile&& file) {
  std::string head = json_head(file);
  std::string json = std::move(file.base64);
  // Where the reader left room for the rest of the answer, the text is moved
  // up inside its own buffer instead of being copied into a new one.
  json.insert(0, head);
  json += "\"}";
  return json;
}

Result<OpenedFile> load_opened_file(const std::string& path) {
  // A path with a NUL byte cannot be handed to the system; refusing it keeps
  // a truncated copy of the path from naming some other file.
  if (path.find('\0') != std::string::npos) return fail(kCannotOpen + core::os_error_text(EINVAL));

  struct stat meta;
  if (::stat(path.c_str(), &meta) != 0) return fail(kCannotOpen + core::os_error_text(errno));
  if (!S_ISREG(meta.st_mode)) return fail(kNotAFile);
  if (static_cast<std::uint64_t>(meta.st_size) > kReadLimit) return fail(kTooLarge);

  // O_NONBLOCK: if the path was swapped for a FIFO since stat, opening must
  // not hang; the type is checked again on the opened file.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return fail(kCannotRead + core::os_error_text(errno));
  if (::fstat(fd.get(), &meta) != 0) return fail(kCannotRead + core::os_error_text(errno));
  if (!S_ISREG(meta.st_mode)) return fail(kNotAFile);
  if (static_cast<std::uint64_t>(meta.st_size) > kReadLimit) return fail(kTooLarge);

  OpenedFile file;
  file.name = core::utf8_lossy(final_component(path));
  // The text's buffer has room for the rest of the answer, so that
  // to_json(OpenedFile&&) makes the answer without a second copy.
  if (auto read = read_as_base64(fd.get(), static_cast<std::uint64_t>(meta.st_size),
                                 json_room(file.name.size()), file);
      !read)
    return fail(kCannotRead + read.error().text());
  return file;
}

}  // namespace ondrel::commands
