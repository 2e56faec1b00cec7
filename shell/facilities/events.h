#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::shell::facilities {

// Which windows' pages listen for which events. Main thread only.
class EventHub {
 public:
  // A new listener id for `event` in window `label`.
  std::uint32_t listen(std::string label, std::string event);
  // False when no such listener exists.
  bool unlisten(std::string_view event, std::uint32_t id);
  // Labels of the windows with a listener for `event`, each once, in the
  // order they first listened.
  std::vector<std::string> listening_windows(std::string_view event) const;
  // Drops every listener of window `label`.
  void forget(std::string_view label);

 private:
  struct Listener {
    std::uint32_t id;
    std::string label;
    std::string event;
  };
  std::vector<Listener> listeners_;
  std::uint32_t next_ = 1;
};

// Event names are kept to letters, digits, "-", "/", ":" and "_", so that
// they are plain DOM event types.
bool is_valid_event_name(std::string_view name);

}  // namespace ondrel::shell::facilities
