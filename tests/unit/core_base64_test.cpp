#include "core/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ondrel::core {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Plain bit-by-bit encoder to check the table-driven one against.
std::string reference_encode(const std::vector<std::uint8_t>& in) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, in.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? in[i + k] : 0);
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

// RFC 4648 section 10.
const std::pair<std::string_view, std::string_view> kRfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesRfcVectors) {
  for (const auto& [plain, encoded] : kRfcVectors) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded) << plain;
    EXPECT_EQ(base64_encoded_size(plain.size()), encoded.size());
  }
}

TEST(Base64, DecodesRfcVectors) {
  for (const auto& [plain, encoded] : kRfcVectors) {
    const auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded.ok()) << encoded << ": " << decoded.message();
    EXPECT_EQ(decoded.value(), bytes_of(plain)) << encoded;
  }
}

// Every length up to a few fast-path steps, every byte value, both ways.
TEST(Base64, RoundTripsAllLengthsAndByteValues) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n <= 300; ++n) {
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i)
      data[i] = n < 256 ? static_cast<std::uint8_t>(i + n) : rng();
    const std::string encoded = base64_encode(data);
    ASSERT_EQ(encoded, reference_encode(data)) << "length " << n;
    ASSERT_EQ(encoded.size(), 4 * ((n + 2) / 3));
    const auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.message();
    ASSERT_EQ(decoded.value(), data) << "length " << n;
  }
}

TEST(Base64, EncodeIntoWritesExactlyTheEncodedSize) {
  const auto data = bytes_of("hello, world");  // 12 bytes: 16 characters
  std::string buffer(20, '#');
  base64_encode_into(data, buffer.data());
  EXPECT_EQ(buffer, "aGVsbG8sIHdvcmxk####");
}

TEST(Base64, DecodedBufferIsAllocatedOnceForTheLargestResult) {
  const auto decoded = base64_decode("Zm9vYg==");  // 8 symbols: room for 6
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().size(), 4u);
  EXPECT_EQ(decoded.value().capacity(), 6u);
}

struct DecodeError {
  std::string_view text;
  std::string_view message;
};

TEST(Base64, RejectsInvalidTextWithExactMessages) {
  const DecodeError cases[] = {
      // Padding missing, too long, or where no group needs it.
      {"QQ", "Invalid padding"},
      {"QUI", "Invalid padding"},
      {"Zm9vYg", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QQ===", "Invalid padding"},
      {"QUI==", "Invalid padding"},
      {"QUJD=", "Invalid padding"},
      {"QUJD====", "Invalid padding"},
      {"====", "Invalid padding"},
      {"=", "Invalid padding"},
      // A single symbol in the last group.
      {"Q", "Invalid input length: 1"},
      {"QUJDQ", "Invalid input length: 5"},
      {"QUJDQ===", "Invalid input length: 5"},
      {"Q===", "Invalid input length: 1"},
      // Bytes outside the alphabet, in a whole group and in the last one.
      {"QUJD\nQUJD", "Invalid symbol 10, offset 4."},
      {"QUJDQUJDQUJD\nQUJD", "Invalid symbol 10, offset 12."},
      {"QUJDQUJD\n", "Invalid symbol 10, offset 8."},
      {"QUJD\r\n", "Invalid symbol 13, offset 4."},
      {" QUJD", "Invalid symbol 32, offset 0."},
      {"QUJ\xC3\xA9", "Invalid symbol 195, offset 3."},
      {"-_-_", "Invalid symbol 45, offset 0."},
      {"QUJ_", "Invalid symbol 95, offset 3."},
      {"QU-=", "Invalid symbol 45, offset 2."},
      {std::string_view("QU\0D", 4), "Invalid symbol 0, offset 2."},
      // "=" that is not part of the trailing padding.
      {"QQ==QUJD", "Invalid symbol 61, offset 2."},
      {"Q=QQ", "Invalid symbol 61, offset 1."},
      {"=QUJ", "Invalid symbol 61, offset 0."},
      // Unused bits of the last symbol set.
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
      {"QUJDQUJ=", "Invalid last symbol 74, offset 6."},
      // Precedence: symbol, then length, then padding, then last symbol.
      {"Q\n", "Invalid symbol 10, offset 1."},
      {"QQ=\n", "Invalid symbol 10, offset 3."},
      {"Q\n==", "Invalid symbol 10, offset 1."},
      {"QUJDQ\n", "Invalid symbol 10, offset 5."},
      {"QUJDQ=", "Invalid input length: 5"},
      {"QR", "Invalid padding"},
      {"QR=", "Invalid padding"},
      // Every place of a line feed and of "=" around "aGVsbG8=" ("hello"). A
      // byte that can stand nowhere is reported wherever it lies, before any
      // "="; an "=" followed by a symbol is no padding and is reported next;
      // only then do length, padding and the last symbol count.
      {"\naGVsbG8=", "Invalid symbol 10, offset 0."},
      {"aG\nVsbG8=", "Invalid symbol 10, offset 2."},
      {"aGVs\nbG8=", "Invalid symbol 10, offset 4."},
      {"aGVsbG8\n=", "Invalid symbol 10, offset 7."},
      {"aGVsbG8=\n", "Invalid symbol 10, offset 8."},
      {"aGVsbG8=\n\n", "Invalid symbol 10, offset 8."},
      {"aGVsbG8=\r\n", "Invalid symbol 13, offset 8."},
      {"aGVsbG8\n", "Invalid symbol 10, offset 7."},
      {"aGVsbG8==\n", "Invalid symbol 10, offset 9."},
      {"aGVs=\nbG8=", "Invalid symbol 10, offset 5."},
      {"aGVsbG8=\naGVs", "Invalid symbol 10, offset 8."},
      {"aGVsbG8=aGVs", "Invalid symbol 61, offset 7."},
      {"aG=sbG8=", "Invalid symbol 61, offset 2."},
      {"=aGVsbG8=", "Invalid symbol 61, offset 0."},
      {"aGVs=bG8=", "Invalid symbol 61, offset 4."},
      {"aGVsbG8==", "Invalid padding"},
      {"aGVsbG8", "Invalid padding"},
      {"aGVs=", "Invalid padding"},
      {"aGVsb=", "Invalid input length: 5"},
      {"aGVsbG9=", "Invalid last symbol 57, offset 6."},
  };
  for (const auto& c : cases) {
    const auto decoded = base64_decode(c.text);
    ASSERT_FALSE(decoded.ok()) << "accepted: " << c.text;
    EXPECT_EQ(decoded.message(), c.message) << "text: " << c.text;
  }
}

TEST(Base64, EmptyTextDecodesToNoBytes) {
  const auto decoded = base64_decode("");
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded.value().empty());
}

TEST(Base64, ReportsTheFirstStrayByteDeepInLongText) {
  std::string text = base64_encode(std::vector<std::uint8_t>(3000, 0xAB));
  text[2345] = '\n';
  text[2999] = '*';
  const auto decoded = base64_decode(text);
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.message(), "Invalid symbol 10, offset 2345.");
}

}  // namespace
}  // namespace ondrel::core
