// How long the engine takes to hand a long JavaScript string to native code
// (jsc_value_to_string_as_bytes, which the bridge must call on the main
// thread for every member of a page call), and the copy of it into a fresh
// buffer that follows. A JavaScriptCore context of its own, no web view.
//
//   ondrel_jsc_string_bench [characters ...]   (default 1 MiB and 200 MB)
#include <jsc/jsc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double ms_since(gint64 start) { return (g_get_monotonic_time() - start) / 1000.0; }

void measure(JSCContext* context, long characters, int round) {
  // A flat string of Base64 letters, as the forwarder's payload is.
  std::string script = "globalThis.text = 'ABCDabcd0123+/=='.repeat(" +
                       std::to_string(characters / 16) + ") + '" + std::to_string(round) +
                       "'; text.charCodeAt(7); text";
  JSCValue* value = jsc_context_evaluate(context, script.c_str(), -1);
  gint64 start = g_get_monotonic_time();
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  const double read_ms = ms_since(start);
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  start = g_get_monotonic_time();
  auto* copy = static_cast<char*>(g_malloc(size + 64));
  std::memcpy(copy, data, size);
  const double copy_ms = ms_since(start);
  std::printf("%zu characters: to_string_as_bytes %.0f ms, copy into a fresh buffer %.0f ms\n",
              static_cast<size_t>(size), read_ms, copy_ms);
  g_free(copy);
  g_bytes_unref(bytes);
  g_object_unref(value);
  g_object_unref(jsc_context_evaluate(context, "text = null", -1));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {1L << 20, 200000000L};
  JSCContext* context = jsc_context_new();
  for (long characters : sizes)
    for (int round = 0; round < 3; ++round) measure(context, characters, round);
  g_object_unref(context);
  return 0;
}
