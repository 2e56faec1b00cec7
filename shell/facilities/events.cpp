/*
 * Keeps listeners as a flat list of id, window label and event name, with ids handed out from a
 * counter that starts at 1. The event operations call listen and unlisten, deliver asks
 * listening_windows, and the dispatcher's page_changed calls forget.
 */
#include "shell/facilities/events.h"

#include <algorithm>

namespace ondrel::shell::facilities {

std::uint32_t EventHub::listen(std::string label, std::string event) {
  std::uint32_t id = next_++;
  listeners_.push_back({id, std::move(label), std::move(event)});
  return id;
}

// Both the id and the event must match, so an id passed with another event's name removes nothing.
bool EventHub::unlisten(std::string_view event, std::uint32_t id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& l) { return l.id == id && l.event == event; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

// A window with several listeners for the event is listed once, so deliver runs the event's script
// there only once.
std::vector<std::string> EventHub::listening_windows(std::string_view event) const {
  std::vector<std::string> labels;
  for (const auto& listener : listeners_)
    if (listener.event == event &&
        std::find(labels.begin(), labels.end(), listener.label) == labels.end())
      labels.push_back(listener.label);
  return labels;
}

void EventHub::forget(std::string_view label) {
  std::erase_if(listeners_, [label](const Listener& l) { return l.label == label; });
}

bool is_valid_event_name(std::string_view name) {
  // The empty name is refused, since an event needs a type.
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

}  // namespace ondrel::shell::facilities
