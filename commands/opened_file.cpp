#include "commands/opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "commands/unique_fd.h"
#include "core/base64.h"
#include "core/json_writer.h"
#include "core/large_buffer.h"
#include "core/os_error.h"
#include "core/utf8.h"

namespace ondrel::commands {
namespace {

constexpr std::uint64_t kReadLimit = 52'428'800;  // 50 MiB
constexpr char kCannotOpen[] = "파일을 열 수 없습니다: ";
constexpr char kNotAFile[] = "파일이 아닙니다.";
constexpr char kTooLarge[] = "파일이 너무 큽니다. 최대 50MB까지 열 수 있습니다.";
constexpr char kCannotRead[] = "파일을 읽을 수 없습니다: ";

Result<OpenedFile> fail(std::string message) {
  return Result<OpenedFile>::failure(std::move(message));
}

// Reads from `fd` until end of file. `expected` sizes the buffer; a file that
// has grown since is read to its end all the same. Returns 0 or an errno.
int read_to_end(int fd, std::uint64_t expected, std::vector<std::uint8_t>& out) {
  out.reserve(expected);
  core::prefer_huge_pages(out.data(), out.capacity());
  out.resize(expected);
  std::size_t filled = 0;
  for (;;) {
    if (filled == out.size()) {
      // Buffer full: probe for more before growing, so a file that kept its
      // size costs no reallocation.
      std::array<std::uint8_t, 8192> probe;
      ssize_t n = ::read(fd, probe.data(), probe.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      out.resize(filled + static_cast<std::size_t>(n) + std::max<std::size_t>(filled / 2, 65536));
      std::memcpy(out.data() + filled, probe.data(), static_cast<std::size_t>(n));
      filled += static_cast<std::size_t>(n);
      continue;
    }
    ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out.resize(filled);
  return 0;
}

std::string_view final_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Room for the answer around the Base64 text: escaping grows each byte of
// the name to six characters at most, and the size has at most 20 digits.
std::size_t json_room(std::size_t name_size) { return 64 + 6 * name_size; }

// Everything of the answer before the Base64 text.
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

  std::vector<std::uint8_t> bytes;
  if (int err = read_to_end(fd.get(), static_cast<std::uint64_t>(meta.st_size), bytes))
    return fail(kCannotRead + core::os_error_text(err));

  OpenedFile file;
  file.name = core::utf8_lossy(final_component(path));
  file.size = bytes.size();
  // Encoded into a buffer with room for the rest of the answer, so that
  // to_json(OpenedFile&&) makes the answer without a second copy.
  const std::size_t encoded = core::base64_encoded_size(bytes.size());
  file.base64.reserve(encoded + json_room(file.name.size()));
  core::prefer_huge_pages(file.base64.data(), file.base64.capacity());
  file.base64.resize(encoded);
  core::base64_encode_into(bytes, file.base64.data());
  return file;
}

}  // namespace ondrel::commands
