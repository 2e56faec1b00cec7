/*
 * Reads and writes a window's size and maximized flag as a GLib key file with one "window" group.
 * parse_window_state and window_state_text convert between text and WindowState. read_window_state
 * and write_window_state add the file, and a missing file reads as no state. clamp_window_size
 * fits a size between a minimum and the screen. GLib's error messages pass through printable
 * before they reach a Result.
 */
#include "shell/common/window_state.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>

#include "core/glib_ptr.h"

namespace ondrel::shell::common {
namespace {

constexpr char kGroup[] = "window";
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kMaximized[] = "maximized";

// GLib quotes the offending line of a damaged file in its messages; a
// diagnostic stays one line of valid text.
std::string printable(const char* message) {
  // Invalid UTF-8 is replaced, then control characters, newlines included, become spaces.
  core::CharPtr valid(g_utf8_make_valid(message, -1));
  std::string text = valid.get();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

int limited(int value, int minimum, int maximum) {
  // A maximum of zero or less sets no upper bound, and the minimum wins over the maximum. Width
  // 3000 on a 1920 screen gives 1920, width 500 with minimum 800 gives 800, and minimum 2000 on a
  // 1920 screen gives 2000.
  if (maximum > 0) value = std::min(value, maximum);
  return std::max(value, minimum);
}

}  // namespace

Result<WindowState> parse_window_state(std::string_view text) {
  using R = Result<WindowState>;
  core::KeyFilePtr file(g_key_file_new());
  core::ErrorSlot error;
  auto failed = [&] { return R::failure(printable(error.get()->message)); };
  if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE,
                                 error.out()))
    return failed();
  WindowState state;
  // Each key must be present and well-formed; the first error ends the parse with GLib's message.
  state.size.width = g_key_file_get_integer(file.get(), kGroup, kWidth, error.out());
  if (error) return failed();
  state.size.height = g_key_file_get_integer(file.get(), kGroup, kHeight, error.out());
  if (error) return failed();
  state.maximized = g_key_file_get_boolean(file.get(), kGroup, kMaximized, error.out());
  if (error) return failed();
  // Well-formed but non-positive sizes are refused too.
  if (state.size.width <= 0 || state.size.height <= 0)
    return R::failure("the size " + std::to_string(state.size.width) + "x" +
                      std::to_string(state.size.height) + " is not a size");
  return R(state);
}

std::string window_state_text(const WindowState& state) {
  core::KeyFilePtr file(g_key_file_new());
  g_key_file_set_integer(file.get(), kGroup, kWidth, state.size.width);
  g_key_file_set_integer(file.get(), kGroup, kHeight, state.size.height);
  g_key_file_set_boolean(file.get(), kGroup, kMaximized, state.maximized);
  core::CharPtr text(g_key_file_to_data(file.get(), nullptr, nullptr));
  return text.get();
}

WindowSize clamp_window_size(WindowSize size, WindowSize minimum, WindowSize screen) {
  return {limited(size.width, minimum.width, screen.width),
          limited(size.height, minimum.height, screen.height)};
}

Result<std::optional<WindowState>> read_window_state(const std::string& path) {
  using R = Result<std::optional<WindowState>>;
  gchar* contents = nullptr;
  gsize size = 0;
  core::ErrorSlot error;
  if (!g_file_get_contents(path.c_str(), &contents, &size, error.out())) {
    // A missing file is not an error: there is no saved state yet.
    if (g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT)) return R(std::nullopt);
    return R::failure(printable(error.get()->message));
  }
  // From here on, `owned` frees the contents on every return.
  core::CharPtr owned(contents);
  auto state = parse_window_state(std::string_view(contents, size));
  if (!state.ok()) return R::failure(state.message());
  return R(state.value());
}

Status write_window_state(const std::string& path, const WindowState& state) {
  core::CharPtr folder(g_path_get_dirname(path.c_str()));
  // The folder is created with its parents, readable only by the user.
  if (g_mkdir_with_parents(folder.get(), 0700) != 0)
    return Status::failure("cannot create " + std::string(folder.get()) + ": " + g_strerror(errno));
  const std::string text = window_state_text(state);
  core::ErrorSlot error;
  if (!g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                           error.out()))
    return Status::failure(error.get()->message);
  return Status::success();
}

}  // namespace ondrel::shell::common
