#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/desktop_notifications.h"
#include "shell/gtk/korean_fonts.h"
#include "shell/gtk/site_permissions.h"

namespace ondrel::shell::gtk {

using OpenInBrowser = std::function<void(const std::string& url)>;

// The app's services every view uses; they outlive the views.
struct ViewServices {
  OpenInBrowser open_in_browser;
  std::shared_ptr<SitePermissions> permissions;
  DesktopNotifications* notifications = nullptr;
  // The generic families' Korean faces; the engine's own when null.
  const KoreanFamilies* korean_families = nullptr;
  // Documents dropped where the page takes no drop, as file URIs.
  std::function<void(const std::vector<std::string>& file_uris)> open_dropped_documents;
};

// What every web view of the app does, the main window's and the popups'
// alike: no file: navigation, a Korean context menu whose "new window" items
// open the browser, native Korean dialogs for the page's alert, confirm and
// prompt and for a site's sign-in, the site's permissions and notifications,
// popups in windows of their own, and the generic font families in Korean
// faces.
void prepare_page_view(WebKitWebView* view, const ViewServices& services);

}  // namespace ondrel::shell::gtk
