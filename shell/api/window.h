#pragma once

#include <string>

#include "core/status.h"

namespace ondrel::shell {

struct WindowSpec {
  std::string label;
  std::string url;  // absolute address the web view loads
  std::string title;
  double width = 800, height = 600;      // inner size, logical pixels
  double min_width = 0, min_height = 0;  // inner size, logical pixels
  // Opens at the size and maximised state it had when it last closed.
  bool remember_size = false;
};

// A top-level window with its single web view. Handles stay valid after the
// window is closed; operations on a closed window fail or do nothing.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual bool is_open() const = 0;

  virtual Status set_title(const std::string& title) = 0;
  virtual std::string title() const = 0;
  // Asks for keyboard focus and to come to the front; the answer is not known.
  virtual void request_focus() = 0;

  // Hands a script to the page currently shown and returns at once; only a
  // failure to deliver it is reported.
  virtual Status evaluate_script(std::string script) = 0;
  virtual std::string current_url() const = 0;
  // Whether a live page is shown that can run a script: false while the
  // page's process is gone or the app's own notice stands in for the page.
  virtual bool has_live_page() const = 0;
  // Loads the window's address again natively; works with no live page.
  virtual void reload() = 0;

  virtual bool is_devtools_open() const = 0;
  virtual void open_devtools() = 0;
  virtual void close_devtools() = 0;
};

}  // namespace ondrel::shell
