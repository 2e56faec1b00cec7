// Build-time tool: compresses files with Brotli and writes a C++ source that
// defines config::packed_assets(), the map served on the local origin.
// Usage: ondrel_pack_assets OUT.cpp REQUEST_PATH FILE [REQUEST_PATH FILE]...
#include <brotli/encode.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool read_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

bool compress(const std::string& input, std::vector<uint8_t>& out) {
  size_t size = BrotliEncoderMaxCompressedSize(input.size());
  out.resize(size ? size : 64);
  size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             input.size(), reinterpret_cast<const uint8_t*>(input.data()), &size,
                             out.data()))
    return false;
  out.resize(size);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s OUT.cpp REQUEST_PATH FILE...\n", argv[0]);
    return 2;
  }
  std::ostringstream src;
  src << "// Generated at build time. Do not edit.\n#include \"config/packed_assets.h\"\n\n"
      << "namespace ondrel::config {\n\nstd::map<std::string, std::vector<std::uint8_t>> "
         "packed_assets() {\n  std::map<std::string, std::vector<std::uint8_t>> assets;\n";
  for (int i = 2; i < argc; i += 2) {
    std::string content;
    std::vector<uint8_t> packed;
    if (!read_file(argv[i + 1], content) || !compress(content, packed)) {
      std::fprintf(stderr, "cannot pack %s\n", argv[i + 1]);
      return 1;
    }
    src << "  assets[\"" << argv[i] << "\"] = {";
    for (size_t j = 0; j < packed.size(); ++j) src << (j % 16 ? "" : "\n      ") << int(packed[j]) << ',';
    src << "};\n";
  }
  src << "  return assets;\n}\n\n}  // namespace ondrel::config\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << src.str();
  return out ? 0 : 1;
}
