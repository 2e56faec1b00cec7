#include "shell/gtk/spelling_dictionaries.h"

#include <glib.h>
#include <glib/gstdio.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/diagnostic.h"
#include "core/glib_ptr.h"
#include "shell/common/korean_dictionary.h"
#include "shell/gtk/web_data.h"

namespace ondrel::shell::gtk {
namespace {

using core::CharPtr;

// Derived from the system's files and made again when missing, so in the
// app's cache folder.
constexpr char kDictionaries[] = "dictionaries";
// Raised when the adaptation changes, so that older copies are made again.
constexpr char kAdaptation[] = "1";

std::string child(const std::string& folder, const char* name) {
  CharPtr built(g_build_filename(folder.c_str(), name, nullptr));
  return built.get();
}

// The folder the spell checker searches as a data folder: its dictionaries
// are in hunspell/ below it.
std::string own_data_folder() {
  return child(child(g_get_user_cache_dir(), kWebDataFolder), kDictionaries);
}

struct KoreanFiles {
  std::string affixes;
  std::string words;
};

KoreanFiles files_in(const std::string& data_folder) {
  std::string folder = child(data_folder, "hunspell");
  return {child(folder, "ko_KR.aff"), child(folder, "ko_KR.dic")};
}

// The system's Korean dictionary, in the data folders after ours.
std::optional<KoreanFiles> system_korean_files() {
  const std::string own = own_data_folder();
  for (const gchar* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder) {
    if (own == *folder) continue;
    KoreanFiles files = files_in(*folder);
    if (g_file_test(files.affixes.c_str(), G_FILE_TEST_IS_REGULAR) &&
        g_file_test(files.words.c_str(), G_FILE_TEST_IS_REGULAR))
      return files;
  }
  return std::nullopt;
}

// What the copy was made from: the adaptation and each source's path, size
// and modification time.
std::string source_stamp(const KoreanFiles& source) {
  std::string stamp = std::string("adaptation ") + kAdaptation + "\n";
  for (const std::string& file : {source.affixes, source.words}) {
    GStatBuf info{};
    if (g_stat(file.c_str(), &info) != 0) return {};
    stamp += file + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtime) + "\n";
  }
  return stamp;
}

// A file's contents in GLib's buffer, not copied: the affix file is 11 MB.
struct FileText {
  CharPtr data;
  gsize size = 0;
  std::string_view view() const { return data ? std::string_view(data.get(), size) : ""; }
};

FileText read_file(const std::string& file) {
  gchar* contents = nullptr;
  FileText text;
  if (g_file_get_contents(file.c_str(), &contents, &text.size, nullptr)) text.data.reset(contents);
  return text;
}

bool write_text(const std::string& file, const std::string& text) {
  core::ErrorSlot error;
  if (g_file_set_contents(file.c_str(), text.data(), static_cast<gssize>(text.size()), error.out()))
    return true;
  core::write_diagnostic("spelling", error.get()->message);
  return false;
}

void remove_own_copy(const std::string& stamp_file, const KoreanFiles& own) {
  g_remove(stamp_file.c_str());
  g_remove(own.affixes.c_str());
  g_remove(own.words.c_str());
}

void write_adapted_copy(const KoreanFiles& source, const KoreanFiles& own,
                        const std::string& stamp_file, const std::string& stamp) {
  auto adapted = common::adapt_korean_dictionary(read_file(source.affixes).view(),
                                                 read_file(source.words).view());
  if (!adapted) {
    core::write_diagnostic("spelling",
                           "the Korean dictionary is not in the expected form; it is used as "
                           "it is, and accepts any Latin word");
    return;
  }
  CharPtr folder(g_path_get_dirname(own.words.c_str()));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    core::write_diagnostic("spelling", "cannot create " + std::string(folder.get()));
    return;
  }
  // The stamp last: a copy cut short by a crash is made again next time.
  if (!write_text(own.affixes, adapted->affixes) || !write_text(own.words, adapted->words) ||
      !write_text(stamp_file, stamp))
    remove_own_copy(stamp_file, own);
}

}  // namespace

void put_own_dictionaries_first() {
  const char* desktop = g_getenv("XDG_DATA_DIRS");
  std::string original = desktop != nullptr ? desktop : "";
  // The XDG default when the variable is unset or empty.
  std::string searched = original.empty() ? "/usr/local/share/:/usr/share/" : original;
  g_setenv("XDG_DATA_DIRS", (own_data_folder() + ":" + searched).c_str(), TRUE);
  g_get_system_data_dirs();  // read now, and kept for the process
  if (desktop != nullptr)
    g_setenv("XDG_DATA_DIRS", original.c_str(), TRUE);
  else
    g_unsetenv("XDG_DATA_DIRS");
}

void refresh_own_korean_dictionary() {
  const std::string own_folder = own_data_folder();
  const KoreanFiles own = files_in(own_folder);
  const std::string stamp_file = child(own_folder, "ko_KR.source");
  auto source = system_korean_files();
  if (!source) {
    remove_own_copy(stamp_file, own);  // follow the system: no Korean there now
    return;
  }
  std::string stamp = source_stamp(*source);
  if (!stamp.empty() && read_file(stamp_file).view() == stamp) return;

  remove_own_copy(stamp_file, own);
  write_adapted_copy(*source, own, stamp_file, stamp);
#ifdef __GLIBC__
  // The worker's heap held some 30 MB for this; give it back rather than keep
  // it for the life of the process.
  malloc_trim(0);
#endif
}

}  // namespace ondrel::shell::gtk
