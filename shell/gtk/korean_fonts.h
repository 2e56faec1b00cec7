#pragma once

#include <webkit2/webkit2.h>

namespace ondrel::shell::gtk {

// Resolves the pages' generic font families (serif, sans-serif, monospace and
// the default) to the Korean faces fontconfig picks for Korean text, such as
// NanumMyeongjo, NanumGothic and NanumGothicCoding with fonts-nanum, whatever
// the desktop's language: as a Korean desktop resolves them, and so the
// settings of the view and of its popups, which share them. A family is left
// to the engine when no Korean face of its kind is installed.
void use_korean_faces(WebKitWebView* view);

}  // namespace ondrel::shell::gtk
