// Our own rather than GLib's g_base64_*: the decoder's error texts and
// strictness are exact (GLib's decoder does not validate its input), and the
// encoder's speed on 50 MiB is a measured target (bench/base64_throughput.py).
#include "core/base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/large_buffer.h"

namespace ondrel::core {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint64_t load_big_endian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Both characters for every 12-bit value, so one lookup emits two symbols.
constexpr std::array<char, 2 * 4096> make_pair_table() {
  std::array<char, 2 * 4096> t{};
  for (int i = 0; i < 4096; ++i) {
    t[2 * i] = kAlphabet[i >> 6];
    t[2 * i + 1] = kAlphabet[i & 63];
  }
  return t;
}
alignas(64) constexpr auto kPairs = make_pair_table();

void put_pair(char* out, std::uint64_t twelve_bits) {
  std::memcpy(out, &kPairs[2 * twelve_bits], 2);
}

// Decoding tables: the symbol's six bits already shifted into place for each
// position of a group; bytes outside the alphabet (and "=") set bits 24-31,
// so one test on the OR of a whole group finds any stray byte.
constexpr std::uint32_t kBad = 0xFF000000u;

constexpr std::array<std::uint32_t, 256> make_decode_table(int shift) {
  std::array<std::uint32_t, 256> t{};
  for (auto& e : t) e = kBad;
  for (std::uint32_t i = 0; i < 64; ++i) {
    t[static_cast<unsigned char>(kAlphabet[i])] = i << shift;
  }
  return t;
}
alignas(64) constexpr auto kDec0 = make_decode_table(18);
alignas(64) constexpr auto kDec1 = make_decode_table(12);
alignas(64) constexpr auto kDec2 = make_decode_table(6);
alignas(64) constexpr auto kDec3 = make_decode_table(0);

bool in_alphabet(unsigned char c) { return kDec3[c] != kBad; }

std::string invalid_symbol(unsigned char byte, std::size_t offset) {
  return "Invalid symbol " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

// The error for a text whose bytes from `from` on are not all symbols: the
// first byte that can stand nowhere (neither a symbol nor "=") wherever it
// lies, else the first "=", which is then followed by a symbol and so is no
// padding. A line feed after the padding is thus reported at its own offset.
std::string first_invalid_symbol(const unsigned char* s, std::size_t from, std::size_t length) {
  std::size_t first_pad = length;
  for (std::size_t i = from; i < length; ++i) {
    if (in_alphabet(s[i])) continue;
    if (s[i] != '=') return invalid_symbol(s[i], i);
    if (first_pad == length) first_pad = i;
  }
  return invalid_symbol('=', first_pad);
}

// Decodes `groups` whole four-symbol groups. Returns the number of groups
// decoded; fewer than `groups` means the group after them holds a byte that
// is not a symbol.
std::size_t decode_groups(const unsigned char* s, std::size_t groups, std::uint8_t* out) {
  std::size_t g = 0;
  // Write four bytes per group (the fourth is overwritten by the next group)
  // while the buffer certainly has room for it.
  for (; g + 1 < groups; ++g, s += 4, out += 3) {
    const std::uint32_t v = kDec0[s[0]] | kDec1[s[1]] | kDec2[s[2]] | kDec3[s[3]];
    if (v & kBad) return g;
    std::uint32_t be = v << 8;
    if constexpr (std::endian::native == std::endian::little) be = __builtin_bswap32(be);
    std::memcpy(out, &be, 4);
  }
  if (g < groups) {
    const std::uint32_t v = kDec0[s[0]] | kDec1[s[1]] | kDec2[s[2]] | kDec3[s[3]];
    if (v & kBad) return g;
    out[0] = static_cast<std::uint8_t>(v >> 16);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v);
    ++g;
  }
  return g;
}

}  // namespace

std::size_t base64_encoded_size(std::size_t n) { return (n + 2) / 3 * 4; }

void base64_encode_into(std::span<const std::uint8_t> bytes, char* out) {
  const std::uint8_t* in = bytes.data();
  std::size_t n = bytes.size();
  // Six input bytes per step from one 8-byte load (the last two are read but
  // not used, hence the margin of 8).
  while (n >= 8) {
    const std::uint64_t w = load_big_endian64(in);
    put_pair(out, w >> 52);
    put_pair(out + 2, (w >> 40) & 0xFFF);
    put_pair(out + 4, (w >> 28) & 0xFFF);
    put_pair(out + 6, (w >> 16) & 0xFFF);
    in += 6;
    n -= 6;
    out += 8;
  }
  while (n >= 3) {
    const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    put_pair(out, v >> 12);
    put_pair(out + 2, v & 0xFFF);
    in += 3;
    n -= 3;
    out += 4;
  }
  if (n == 1) {
    out[0] = kAlphabet[in[0] >> 2];
    out[1] = kAlphabet[(in[0] & 0x03) << 4];
    out[2] = '=';
    out[3] = '=';
  } else if (n == 2) {
    out[0] = kAlphabet[in[0] >> 2];
    out[1] = kAlphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
    out[2] = kAlphabet[(in[1] & 0x0F) << 2];
    out[3] = '=';
  }
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(base64_encoded_size(bytes.size()));
  prefer_huge_pages(out.data(), out.capacity());
  out.resize(base64_encoded_size(bytes.size()));
  base64_encode_into(bytes, out.data());
  return out;
}

// Checks run in this order; the first that fails is reported:
//   1. The trailing run of "=" is the padding; everything before it must be
//      symbols of the alphabet. Otherwise "Invalid symbol {byte}, offset
//      {offset}.": for the first byte that is neither a symbol nor "="
//      (a line feed, a blank, "-" ...), wherever it lies; when there is none,
//      for the first "=" outside that trailing run.
//   2. A last group of a single symbol can carry no byte: "Invalid input
//      length: {number of symbols}".
//   3. The padding must be exactly what the last group needs (none after a
//      whole group, "==" after two symbols, "=" after three): otherwise
//      "Invalid padding". This covers missing padding, padding that is too
//      long and padding alone ("====").
//   4. The unused low bits of the last symbol must be zero: otherwise
//      "Invalid last symbol {byte}, offset {offset}.".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = text.size();
  std::size_t symbols = length;
  while (symbols > 0 && s[symbols - 1] == '=') --symbols;
  const std::size_t padding = length - symbols;

  const std::size_t room = 3 * ((length + 3) / 4);
  std::vector<std::uint8_t> out;
  out.reserve(room);
  prefer_huge_pages(out.data(), out.capacity());
  out.resize(room);
  const std::size_t whole_groups = symbols / 4;
  const std::size_t done = decode_groups(s, whole_groups, out.data());
  const std::size_t tail_start = 4 * whole_groups;
  const std::size_t tail = symbols - tail_start;
  if (done < whole_groups ||
      !std::all_of(s + tail_start, s + symbols, [](unsigned char c) { return in_alphabet(c); })) {
    return Result<std::vector<std::uint8_t>>::failure(first_invalid_symbol(s, 4 * done, length));
  }
  if (tail == 1) {
    return Result<std::vector<std::uint8_t>>::failure("Invalid input length: " +
                                                      std::to_string(symbols));
  }
  const std::size_t needed_padding = tail == 0 ? 0 : 4 - tail;
  if (padding != needed_padding) {
    return Result<std::vector<std::uint8_t>>::failure("Invalid padding");
  }

  std::size_t size = 3 * whole_groups;
  if (tail > 0) {
    const unsigned char* t = s + tail_start;
    std::uint32_t v = kDec0[t[0]] | kDec1[t[1]] | (tail == 3 ? kDec2[t[2]] : 0);
    const std::uint32_t unused = tail == 2 ? 0xFFFF : 0xFF;
    if (v & unused) {
      const std::size_t at = tail_start + tail - 1;
      return Result<std::vector<std::uint8_t>>::failure(
          "Invalid last symbol " + std::to_string(s[at]) + ", offset " + std::to_string(at) + ".");
    }
    out[size++] = static_cast<std::uint8_t>(v >> 16);
    if (tail == 3) out[size++] = static_cast<std::uint8_t>(v >> 8);
  }
  out.resize(size);
  return out;
}

}  // namespace ondrel::core
