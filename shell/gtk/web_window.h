#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/api/window.h"
#include "shell/gtk/page_view.h"

namespace ondrel::shell::gtk {

// A GtkApplicationWindow holding one WebKitWebView. The GTK widgets belong to
// GTK; this object only watches them and turns into a closed handle when the
// window is destroyed.
class WebWindow final : public Window {
 public:
  // `content_manager` carries the page helper; `services` are the app's
  // services the view uses; `on_destroyed` runs once when GTK destroys the
  // window.
  WebWindow(GtkApplication* app, WebKitWebContext* context,
            WebKitUserContentManager* content_manager, const WindowSpec& spec,
            const ViewServices& services, std::function<void()> on_destroyed);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  const std::string& label() const override { return label_; }
  bool is_open() const override { return window_ != nullptr; }
  Status set_title(const std::string& title) override;
  std::string title() const override;
  void request_focus() override;
  Status evaluate_script(std::string script) override;
  std::string current_url() const override;
  bool has_live_page() const override;
  void reload() override;
  bool is_devtools_open() const override;
  void open_devtools() override;
  void close_devtools() override;

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self);
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::function<void()> on_destroyed_;
};

}  // namespace ondrel::shell::gtk
