#include "shell/gtk/web_data.h"

#include <glib/gstdio.h>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kCookieFile[] = "cookies.sqlite";

}  // namespace

WebKitWebContext* create_web_context() {
  core::CharPtr data(g_build_filename(g_get_user_data_dir(), kWebDataFolder, nullptr));
  core::CharPtr cache(g_build_filename(g_get_user_cache_dir(), kWebDataFolder, nullptr));
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
  // A certificate the engine cannot verify ends the load; nothing may accept it.
  webkit_website_data_manager_set_tls_errors_policy(manager.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager.get());

  // The cookie database is opened in the network process, which does not
  // create its folder.
  g_mkdir_with_parents(data.get(), 0700);
  core::CharPtr cookies(g_build_filename(data.get(), kCookieFile, nullptr));
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               cookies.get(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return context;
}

}  // namespace ondrel::shell::gtk
