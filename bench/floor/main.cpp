// ondrel_floor [--sandbox] URL: one 1440x900 window with one web view on URL, nothing
// else. It is the baseline of the benchmarks, so it must stay as bare as a web view
// gets. --sandbox runs the page's process in the engine's bubblewrap sandbox, as
// Ondrel does, so that the sandbox's own cost can be told from the app's.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool sandbox = argc == 3 && std::strcmp(argv[1], "--sandbox") == 0;
  if (argc != (sandbox ? 3 : 2)) {
    std::fprintf(stderr, "usage: ondrel_floor [--sandbox] URL\n");
    return 2;
  }
  const char* url = argv[argc - 1];
  if (sandbox) webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  // The window owns the view, and GTK owns the window until it is destroyed.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);

  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
