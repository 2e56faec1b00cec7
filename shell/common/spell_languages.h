#pragma once

#include <string>
#include <vector>

namespace ondrel::shell::common {

// The spell checker's dictionaries: Korean and English, in the order the
// desktop's languages name them (locale names such as "en_US.UTF-8", "ko",
// "C", most preferred first); Korean leads when the desktop names neither.
std::vector<std::string> spell_checking_languages(const std::vector<std::string>& desktop);

}  // namespace ondrel::shell::common
