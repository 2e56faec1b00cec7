#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondrel::shell::facilities {

// A back end's windows by label (`W` is its Window). A window stays listed,
// and its label taken, until the back end drops it when the native window is
// destroyed; lookups for pages and commands find only open ones.
template <class W>
class WindowRegistry {
 public:
  bool contains(std::string_view label) const { return windows_.contains(label); }
  void add(std::shared_ptr<W> window) {
    std::string label = window->label();
    windows_.emplace(std::move(label), std::move(window));
  }
  void remove(std::string_view label) {
    if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
  }
  void clear() { windows_.clear(); }

  // The window labelled `label`, open or not yet dropped; null when none.
  std::shared_ptr<W> find(std::string_view label) const {
    auto it = windows_.find(label);
    return it != windows_.end() ? it->second : nullptr;
  }
  // The open window labelled `label`, or null.
  std::shared_ptr<W> find_open(std::string_view label) const {
    auto window = find(label);
    return window && window->is_open() ? window : nullptr;
  }
  // Labels of the open windows, in order.
  std::vector<std::string> open_labels() const {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_)
      if (window->is_open()) labels.push_back(label);
    return labels;
  }
  // Every listed window, in label order.
  std::vector<std::shared_ptr<W>> all() const {
    std::vector<std::shared_ptr<W>> windows;
    for (const auto& [label, window] : windows_) windows.push_back(window);
    return windows;
  }

 private:
  std::map<std::string, std::shared_ptr<W>, std::less<>> windows_;
};

}  // namespace ondrel::shell::facilities
