#include "core/utf8.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>

namespace ondrel::core {
namespace {

// Length of the well-formed sequence at `s[i]` (Unicode table 3-7), or 0 when
// it is ill-formed. `*valid_prefix` receives the length of its maximal subpart
// (at least 1), the unit that lossy conversion replaces by one U+FFFD.
std::size_t sequence_length(const unsigned char* s, std::size_t i, std::size_t n,
                            std::size_t* valid_prefix) {
  const unsigned char lead = s[i];
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;  // no overlong forms
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    *valid_prefix = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < len && i + k < n; ++k) {
    const unsigned char c = s[i + k];
    const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) break;
  }
  if (k == len) return len;
  *valid_prefix = k;
  return 0;
}

// Decodes the code point of the well-formed sequence at `s` of length `len`.
char32_t decode(const unsigned char* s, std::size_t len) {
  switch (len) {
    case 1:
      return s[0];
    case 2:
      return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    case 3:
      return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    default:
      return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) |
             (s[3] & 0x3Fu);
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  // GLib's validator stops at NUL, which is a valid character here: each run
  // between NULs is validated by itself.
  for (;;) {
    const std::size_t nul = bytes.find('\0');
    if (!g_utf8_validate_len(bytes.data(), std::min(nul, bytes.size()), nullptr)) return false;
    if (nul == std::string_view::npos) return true;
    bytes.remove_prefix(nul + 1);
  }
}

// Hand-written below: lossy conversion must replace each maximal invalid
// subpart with exactly one U+FFFD (GLib's g_utf8_make_valid replaces per
// byte), and the trim needs the Unicode White_Space property exactly, which
// differs from g_unichar_isspace.
std::string utf8_lossy(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out;
  out.reserve(n);
  std::size_t run = 0;  // start of the valid text not yet copied
  std::size_t i = 0;
  while (i < n) {
    std::size_t prefix;
    const std::size_t len = sequence_length(s, i, n, &prefix);
    if (len > 0) {
      i += len;
      continue;
    }
    out.append(bytes.data() + run, i - run);
    out += "\xEF\xBF\xBD";
    i += prefix;
    run = i;
  }
  out.append(bytes.data() + run, n - run);
  return out;
}

std::string_view trim_white_space(std::string_view utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t begin = 0;
  std::size_t end = utf8.size();
  while (begin < end) {
    std::size_t prefix;
    const std::size_t len = sequence_length(s, begin, end, &prefix);
    if (len == 0 || !is_white_space(decode(s + begin, len))) break;
    begin += len;
  }
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (s[start] & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t prefix;
    const std::size_t len = sequence_length(s, start, end, &prefix);
    if (len != end - start || !is_white_space(decode(s + start, len))) break;
    end = start;
  }
  return utf8.substr(begin, end - begin);
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;  // one per character ...
    units += byte >= 0xF0;           // ... and a second for those beyond U+FFFF
  }
  return units;
}

}  // namespace ondrel::core
