#pragma once

#include <glib.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace ondrel::shell::gtk {

// The Korean faces fontconfig picks for Korean text in each generic family,
// such as NanumMyeongjo, NanumGothic and NanumGothicCoding with fonts-nanum;
// none for a family without a Korean face of its kind.
struct KoreanFamilies {
  std::optional<std::string> sans_serif, serif, monospace;
};

// Looks the faces up on a thread of its own: the first question loads
// fontconfig's configuration, tens of milliseconds that would otherwise come
// between the first view and its first load. Started with the shell, so the
// answer is ready by the time the first view asks.
class KoreanFaceLookup {
 public:
  KoreanFaceLookup();
  ~KoreanFaceLookup();
  KoreanFaceLookup(const KoreanFaceLookup&) = delete;
  KoreanFaceLookup& operator=(const KoreanFaceLookup&) = delete;

  // Waits for the lookup the first time.
  const KoreanFamilies& families();

 private:
  GThread* thread_ = nullptr;
  KoreanFamilies families_;  // written by the thread until joined
};

// Resolves the pages' generic font families (serif, sans-serif, monospace and
// the default) to `families` whatever the desktop's language: as a Korean
// desktop resolves them, and so the settings of the view and of its popups,
// which share them. A family without a Korean face is left to the engine.
void use_korean_faces(WebKitWebView* view, const KoreanFamilies& families);

}  // namespace ondrel::shell::gtk
