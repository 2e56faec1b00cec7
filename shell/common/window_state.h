#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/status.h"

namespace ondrel::shell::common {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// What a window keeps from one run to the next: its size while neither
// maximised nor fullscreen (so that a window restored maximised unmaximises
// to it) and whether it was maximised. Where it stands is the window
// manager's business.
struct WindowState {
  WindowSize size;
  bool maximized = false;
  bool operator==(const WindowState&) const = default;
};

// The state in the text `window_state_text` writes (a GLib key file); fails
// with what is wrong when the text is damaged.
Result<WindowState> parse_window_state(std::string_view text);
std::string window_state_text(const WindowState& state);

// `size` within `minimum` and `screen` (the work area of the monitor); on a
// screen smaller than the minimum the minimum wins, as the window cannot be
// smaller. A screen dimension of 0 is not known and sets no limit.
WindowSize clamp_window_size(WindowSize size, WindowSize minimum, WindowSize screen);

// The state saved at `path`; nullopt when nothing is saved there. Fails when
// the file cannot be read or is damaged.
Result<std::optional<WindowState>> read_window_state(const std::string& path);
// Saves `state` at `path`, replacing the file whole; makes its folder.
Status write_window_state(const std::string& path, const WindowState& state);

}  // namespace ondrel::shell::common
