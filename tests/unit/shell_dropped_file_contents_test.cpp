/*
 * Tests dropped_files_json, which turns a list of file URIs into a JSON array with one object per
 * file, giving its name, MIME type, lastModified and base64 content. URIs it cannot hand to the
 * page are left out instead of failing the whole list. The helpers build real files in a TempDir
 * and point at them by URI.
 */
#include "shell/common/dropped_file_contents.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/glib_ptr.h"
#include "temp_dir.h"

namespace ondrel::shell::common {
namespace {

std::string uri_of(const std::string& path) {
  return core::CharPtr(g_filename_to_uri(path.c_str(), nullptr, nullptr)).get();
}

// Binary mode keeps the bytes exact, including the NUL in data.bin.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DroppedFileContentsTest, GivesEachReadableFileWithNameTypeAndBytes) {
  testing::TempDir dir;
  write(dir / "보고서 초안.txt", "메모");
  write(dir / "data.bin", std::string("\x00\xff\x10", 3));
  const std::string json =
      dropped_files_json({uri_of(dir / "보고서 초안.txt"), uri_of(dir / "data.bin")});
  // Base64 of "메모" (UTF-8 EB A9 94 EB AA A8) and of 00 FF 10.
  EXPECT_NE(json.find(R"({"name":"보고서 초안.txt","type":"text/plain","lastModified":)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("base64":"66mU66qo"})"), std::string::npos) << json;
  // A file with no known type gets an empty type string, and the closing "}]" below shows the
  // input order is kept.
  EXPECT_NE(json.find(R"({"name":"data.bin","type":"",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("base64":"AP8Q"}])"), std::string::npos) << json;
}

TEST(DroppedFileContentsTest, LeavesOutWhatThePageCannotHave) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "폴더");
  write(dir / "big", "");
  // resize_file sets a size without writing data: one byte over kDroppedFileLimit is left out,
  // while exactly the limit is kept.
  std::filesystem::resize_file(dir / "big", kDroppedFileLimit + 1);
  write(dir / "limit", "");
  std::filesystem::resize_file(dir / "limit", kDroppedFileLimit);
  const struct {
    const char* what;
    std::string uri;
  } left_out[] = {
      {"a folder", uri_of(dir / "폴더")},
      {"a missing file", uri_of(dir / "missing")},
      {"a file over the limit", uri_of(dir / "big")},
      {"a file on another host", "file://fileserver/share/doc.txt"},
      {"not a file URI", "https://example.org/doc.txt"},
  };
  // Each rejected URI on its own must produce an empty array.
  for (const auto& row : left_out) EXPECT_EQ(dropped_files_json({row.uri}), "[]") << row.what;
  EXPECT_NE(dropped_files_json({uri_of(dir / "limit")}), "[]") << "a file at the limit";
}

}  // namespace
}  // namespace ondrel::shell::common
