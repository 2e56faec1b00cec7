#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Makes CSS `serif` in the view's pages (and its popups', which share its
// settings) the Korean serif face fontconfig picks for Korean serif text
// (NanumMyeongjo with fonts-nanum), when one is installed beside a Korean
// Gothic face. Its Latin letters then serve Latin serif text too, as on a
// Korean desktop, where fontconfig already resolves `serif` so.
void use_korean_serif(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
