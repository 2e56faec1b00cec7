#pragma once

#include <string>
#include <string_view>

namespace ondrel::shell::common {

// The glob that lets a file chooser filter match names ending in `extension`
// in any letter case ("pdf" -> "*.[pP][dD][fF]"), since GTK 3 compares
// patterns case-sensitively. One leading dot is dropped (".pdf" is "pdf");
// glob characters in the extension are matched literally. Empty for an empty
// extension, which selects nothing.
std::string extension_glob(std::string_view extension);

}  // namespace ondrel::shell::common
