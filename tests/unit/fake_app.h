/*
 * Test doubles for the shell's App interface and its windows, dialogs, opener and task runtime,
 * with no GUI toolkit behind them. Each fake records what it is asked in public fields that tests
 * read, and fails a call without changing state while the matching error string is non-empty.
 * FakeApp holds one FakeDialogs, FakeOpener and InlineTasks by value, plus a map of windows by
 * label that window() looks up, so a window must first come from add_window or create_window.
 * InlineTasks runs each spawned task at once, so any work handed to tasks() has finished when
 * spawn returns.
 */
#pragma once

// A shell without GTK for unit tests: windows, dialogs and the opener record
// what they are asked to do and answer what the test sets up.
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/api/app.h"

namespace ondrel::testing {

// Every setter and action writes into a public field instead of driving a web view, so a test can
// set the state up and read back the effects.
class FakeWindow : public shell::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  bool is_open() const override { return open; }
  // While title_error is set, the old title stays and the failure carries that text.
  Status set_title(const std::string& t) override {
    if (!title_error.empty()) return Status::failure(title_error);
    title_ = t;
    return Status::success();
  }
  std::string title() const override { return title_; }
  void request_focus() override { ++focus_requests; }
  // A refused script is not added to scripts, so scripts lists only delivered ones.
  Status evaluate_script(std::string script) override {
    if (!script_error.empty()) return Status::failure(script_error);
    scripts.push_back(std::move(script));
    return Status::success();
  }
  std::string current_url() const override { return url; }
  bool has_live_page() const override { return live_page; }
  void reload() override { ++reloads; }
  bool is_devtools_open() const override { return devtools_open; }
  void open_devtools() override { devtools_open = true; }
  void close_devtools() override { devtools_open = false; }

  // Clearing open makes FakeApp::window treat this window as absent, though it stays in the map.
  bool open = true;
  std::string url;
  std::string title_error, script_error;
  std::vector<std::string> scripts;
  bool devtools_open = false;
  // Read by has_live_page; tests clear it for a window whose page is gone.
  bool live_page = true;
  int reloads = 0;
  int focus_requests = 0;

 private:
  std::string label_;
  std::string title_;
};

// Both pickers log their options and take the next queued answer, so one queue serves open and
// save requests alike, in call order.
class FakeDialogs : public shell::Dialogs {
 public:
  shell::DialogAnswer pick_file_to_open(const shell::OpenDialogOptions& o) override {
    std::lock_guard lock(mutex);
    open_requests.push_back(o);
    return next();
  }
  shell::DialogAnswer pick_file_to_save(const shell::SaveDialogOptions& o) override {
    std::lock_guard lock(mutex);
    save_requests.push_back(o);
    return next();
  }
  // Each request holds the mutex, so calls from several threads do not interleave on the queue or
  // the logs.
  std::mutex mutex;
  std::deque<shell::DialogAnswer> answers;  // cancelled when empty
  std::vector<shell::OpenDialogOptions> open_requests;
  std::vector<shell::SaveDialogOptions> save_requests;

 private:
  // Runs under the caller's lock; an empty queue gives a default-constructed answer.
  shell::DialogAnswer next() {
    if (answers.empty()) return {};
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Logs each URL even when error is set, so a test can check both the attempt and how the failure
// was handled.
class FakeOpener : public shell::Opener {
 public:
  Status open_url(const std::string& url) override {
    urls.push_back(url);
    return error.empty() ? Status::success() : Status::failure(error);
  }
  std::vector<std::string> urls;
  std::string error;
};

// Runs tasks at once on the calling thread, so tests stay deterministic.
class InlineTasks : public shell::TaskRuntime {
 public:
  // Counts before running, so spawned also tells whether work was handed to a task at all.
  void spawn(std::function<void()> task) override {
    ++spawned;
    task();
  }
  int spawned = 0;
};

class FakeApp : public shell::App {
 public:
  // Returns nullptr both for an unknown label and for a window whose open flag is cleared.
  std::shared_ptr<shell::Window> window(std::string_view label) override {
    auto it = windows.find(std::string(label));
    return it == windows.end() || !it->second->open ? nullptr : it->second;
  }
  // With create_error set nothing is logged or added; otherwise the spec is logged and the new
  // window replaces any window with the same label.
  Result<std::shared_ptr<shell::Window>> create_window(const shell::WindowSpec& spec) override {
    if (!create_error.empty()) return Result<std::shared_ptr<shell::Window>>::failure(create_error);
    created.push_back(spec);
    auto w = std::make_shared<FakeWindow>(spec.label);
    w->url = spec.url;
    (void)w->set_title(spec.title);
    windows[spec.label] = w;
    return std::shared_ptr<shell::Window>(w);
  }
  // On menu_error the earlier bar, if any, is kept.
  Status set_menu_bar(const shell::MenuBar& bar) override {
    if (!menu_error.empty()) return Status::failure(menu_error);
    menu_bar = bar;
    return Status::success();
  }
  void add_menu_listener(shell::MenuListener l) override { listeners.push_back(std::move(l)); }
  shell::StateRegistry& state() override { return state_; }
  shell::Dialogs& dialogs() override { return dialogs_; }
  shell::Opener& opener() override { return opener_; }
  shell::TaskRuntime& tasks() override { return tasks_; }
  void quit() override { ++quit_calls; }

  // Adds an open window, e.g. the main window on a given page.
  FakeWindow& add_window(const std::string& label, const std::string& url = {}) {
    auto w = std::make_shared<FakeWindow>(label);
    w->url = url;
    windows[label] = w;
    return *w;
  }

  // Keyed by label and keeps closed windows, which window() skips.
  std::map<std::string, std::shared_ptr<FakeWindow>> windows;
  std::vector<shell::WindowSpec> created;
  std::string create_error, menu_error;
  std::optional<shell::MenuBar> menu_bar;
  std::vector<shell::MenuListener> listeners;
  int quit_calls = 0;
  // Public so tests can queue dialog answers and read opener and task records directly; only the
  // state registry is private.
  FakeDialogs dialogs_;
  FakeOpener opener_;
  InlineTasks tasks_;

 private:
  shell::StateRegistry state_;
};

}  // namespace ondrel::testing
