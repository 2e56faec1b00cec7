/*
 * Hands std::function work to the default main context or to a new thread. Each function is boxed
 * on the heap so its ownership travels through the C callback's data pointer.
 */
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
  // The context frees the box through delete_owned after run_once has run it.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, boxed.release(),
                             delete_owned<std::function<void()>>);
}

void run_on_worker(const char* name, std::function<void()> work) {
  auto boxed = std::make_unique<std::function<void()>>(std::move(work));
  g_thread_unref(g_thread_new(
      name,
      [](gpointer data) -> gpointer {
        // Adopted at once, so the box is freed when the work returns.
        std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
        (*work)();
        return nullptr;
      },
      boxed.release()));
}

}  // namespace ondrel::shell::gtk
