// The local path of a file dialog's answer, as commands and downloads read it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/api/dialogs.h"

namespace ondrel::shell {
namespace {

using Kind = DialogAnswer::Kind;

struct Row {
  Kind kind;
  std::string value;
  std::optional<std::string> path;
};

TEST(ChosenLocalPath, TakesPathsAndLocalFileUrisOnly) {
  using std::nullopt;
  const Row rows[] = {
      {Kind::kPath, "/home/u/a b.txt", "/home/u/a b.txt"},
      {Kind::kPath, "/tmp/b\xff.txt", "/tmp/b\xff.txt"},  // OS bytes, not UTF-8
      {Kind::kUri, "file:///home/u/a%20b.txt", "/home/u/a b.txt"},
      {Kind::kUri, "file:///tmp/b%FF.txt", "/tmp/b\xff.txt"},
      {Kind::kUri, "file:///tmp/%ED%95%9C.txt", "/tmp/한.txt"},
      {Kind::kUri, "file://localhost/home/u/a.txt", "/home/u/a.txt"},
      {Kind::kUri, "FILE:///home/u/a.txt", "/home/u/a.txt"},
      // Another machine's file, and places of virtual file systems.
      {Kind::kUri, "file://server/share/a.txt", nullopt},
      {Kind::kUri, "smb://server/share/a.txt", nullopt},
      {Kind::kUri, "sftp:///etc/hostname", nullopt},
      {Kind::kUri, "trash:///a.txt", nullopt},
      // One name never becomes two, nor holds a NUL.
      {Kind::kUri, "file:///tmp/a%2Fb.txt", nullopt},
      {Kind::kUri, "file:///tmp/a%00b.txt", nullopt},
      {Kind::kUri, std::string("file:///tmp/a\0b.txt", 19), nullopt},
      {Kind::kUri, "file:///tmp/a.txt#part", nullopt},
      {Kind::kUri, "file:a.txt", nullopt},
      {Kind::kUri, "", nullopt},
      {Kind::kCancelled, "", nullopt},
      {Kind::kFailed, "/tmp/a.txt", nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(chosen_local_path({row.kind, row.value}), row.path) << row.value;
  }
}

}  // namespace
}  // namespace ondrel::shell
