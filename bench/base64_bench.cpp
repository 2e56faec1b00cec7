// Base64 throughput of core/base64 on 50 MiB (a large document) and 1 MiB (fits the
// caches). Rates are input bytes per second: raw bytes for encoding, Base64 text for
// decoding. "Into" encodes into a buffer that is reused; the others include the
// result's allocation, as the commands pay it (fresh pages are slow to touch here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base64.h"

namespace {

std::vector<std::uint8_t> pattern_bytes(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<std::uint8_t>(state);
  }
  return bytes;
}

void BM_EncodeInto(benchmark::State& state) {
  const auto bytes = pattern_bytes(static_cast<std::size_t>(state.range(0)));
  std::string out(ondrel::core::base64_encoded_size(bytes.size()), '\0');
  for (auto _ : state) {
    ondrel::core::base64_encode_into(bytes, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Encode(benchmark::State& state) {
  const auto bytes = pattern_bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = ondrel::core::base64_encode(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Decode(benchmark::State& state) {
  const auto text =
      ondrel::core::base64_encode(pattern_bytes(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto bytes = ondrel::core::base64_decode(text);
    if (!bytes.ok()) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(bytes.value().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr std::int64_t kLarge = 50 << 20;
constexpr std::int64_t kSmall = 1 << 20;

BENCHMARK(BM_EncodeInto)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
