#include "shell/gtk/korean_serif.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>

#include "core/glib_ptr.h"

// The engine resolves a generic family once, from the family name alone (the
// desktop's language, not the text's), and draws each character that font
// lacks with the font fontconfig ranks first for the text's language with no
// family at all, which is the Gothic face for Korean. Under any locale but a
// Korean one `serif` is a Latin font, so Hangul in `serif` came out Gothic. A
// fontconfig rule cannot tell that lookup apart, so the family itself is set.
namespace ondrel::shell::gtk {
namespace {

using PatternPtr = std::unique_ptr<FcPattern, core::FreeWith<FcPatternDestroy>>;

// The family fontconfig picks for `generic` text in Korean, if that font has
// Hangul.
std::optional<std::string> korean_family(const char* generic) {
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(generic)));
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  FcLangSet* languages = nullptr;
  FcChar8* family = nullptr;
  if (!font || FcPatternGetLangSet(font.get(), FC_LANG, 0, &languages) != FcResultMatch ||
      FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ko")) != FcLangEqual ||
      FcPatternGetString(font.get(), FC_FAMILY, 0, &family) != FcResultMatch)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(family));
}

// Empty when the only Korean font is the one sans-serif text gets.
const std::optional<std::string>& korean_serif_family() {
  static const std::optional<std::string> family = [] {
    auto serif = korean_family("serif");
    return serif && serif != korean_family("sans-serif") ? serif : std::nullopt;
  }();
  return family;
}

}  // namespace

void use_korean_serif(WebKitWebView* view) {
  if (const auto& family = korean_serif_family())
    webkit_settings_set_serif_font_family(webkit_web_view_get_settings(view), family->c_str());
}

}  // namespace ondrel::shell::gtk
