#include "shell/gtk/korean_fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>

#include "core/glib_ptr.h"

// The engine resolves a generic family once, from its name and the desktop's
// language (not the text's), and draws each character that font lacks with
// the font fontconfig ranks first for the text's language with no family at
// all. Under any locale but a Korean one, then, Hangul in `serif` came out in
// the Gothic face, Hangul in `monospace` in a proportional one, and the
// smileys in sans-serif text in DejaVu Sans's black and white instead of the
// colour emoji font. A fontconfig rule cannot tell the fallback lookups apart,
// so the families themselves are named.
namespace ondrel::shell::gtk {
namespace {

using PatternPtr = std::unique_ptr<FcPattern, core::FreeWith<FcPatternDestroy>>;

const FcChar8* fc_text(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

struct Face {
  std::string family;
  int spacing = FC_PROPORTIONAL;
};

// The face fontconfig picks for `generic` text in Korean, if it has Hangul.
std::optional<Face> korean_face(const char* generic) {
  PatternPtr pattern(FcNameParse(fc_text(generic)));
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_LANG, fc_text("ko"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  FcLangSet* languages = nullptr;
  FcChar8* family = nullptr;
  if (!font || FcPatternGetLangSet(font.get(), FC_LANG, 0, &languages) != FcResultMatch ||
      FcLangSetHasLang(languages, fc_text("ko")) != FcLangEqual ||
      FcPatternGetString(font.get(), FC_FAMILY, 0, &family) != FcResultMatch)
    return std::nullopt;
  Face face{reinterpret_cast<const char*>(family)};
  FcPatternGetInteger(font.get(), FC_SPACING, 0, &face.spacing);
  return face;
}

KoreanFamilies look_up_korean_families() {
  KoreanFamilies found;
  const auto sans = korean_face("sans-serif");
  if (sans) found.sans_serif = sans->family;
  // Not the Gothic face again: Latin serif text would lose its serifs.
  if (auto serif = korean_face("serif"); serif && (!sans || serif->family != sans->family))
    found.serif = serif->family;
  // Hangul twice as wide as Latin letters (dual) keeps columns too.
  if (auto mono = korean_face("monospace"); mono && mono->spacing >= FC_DUAL)
    found.monospace = mono->family;
  return found;
}

}  // namespace

KoreanFaceLookup::KoreanFaceLookup()
    : thread_(g_thread_new(
          "ondrel-fonts",
          [](gpointer data) -> gpointer {
            static_cast<KoreanFaceLookup*>(data)->families_ = look_up_korean_families();
            return nullptr;
          },
          this)) {}

KoreanFaceLookup::~KoreanFaceLookup() {
  if (thread_ != nullptr) g_thread_join(thread_);
}

const KoreanFamilies& KoreanFaceLookup::families() {
  if (thread_ != nullptr) g_thread_join(thread_);
  thread_ = nullptr;
  return families_;
}

void use_korean_faces(WebKitWebView* view, const KoreanFamilies& families) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  if (families.sans_serif) {
    // Text with no font-family of its own is in the default family.
    webkit_settings_set_default_font_family(settings, families.sans_serif->c_str());
    webkit_settings_set_sans_serif_font_family(settings, families.sans_serif->c_str());
  }
  if (families.serif) webkit_settings_set_serif_font_family(settings, families.serif->c_str());
  if (families.monospace)
    webkit_settings_set_monospace_font_family(settings, families.monospace->c_str());
}

}  // namespace ondrel::shell::gtk
