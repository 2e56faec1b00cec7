#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace ondrel::shell::gtk {

using OpenInBrowser = std::function<void(const std::string& url)>;

// What every web view of the app does, the main window's and the popups'
// alike: no file: navigation, a Korean context menu whose "new window" items
// open the browser, native Korean dialogs for the page's alert, confirm and
// prompt and for a site's sign-in, popups in windows of their own, and the
// generic font families in Korean faces.
void prepare_page_view(WebKitWebView* view, const OpenInBrowser& open_in_browser);

}  // namespace ondrel::shell::gtk
