#include "shell/gtk/main_thread.h"

#include <glib.h>

#include <memory>

#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {

namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

}  // namespace

void invoke_on_main(std::function<void()> work) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(work));
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, boxed.release(),
                             delete_owned<std::function<void()>>);
}

}  // namespace ondrel::shell::gtk
