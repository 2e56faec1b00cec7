#pragma once

#include <string>
#include <vector>

namespace ondrel::app {

// What a launch asks for besides running the app.
enum class InfoRequest { kNone, kHelp, kVersion };

// "--help" (or "-h") and "--version" among the arguments after the program's
// own path, read as GLib's option parser would: "--help" wins over
// "--version", and nothing after "--" is an option. Every other argument is
// left to the document rule of the command line.
InfoRequest info_request(const std::vector<std::string>& args);

// The Korean usage text for "--help" (ends with a newline).
std::string usage_text();

// "Ondrel 0.1.0" and a newline, for "--version".
std::string version_text();

}  // namespace ondrel::app
