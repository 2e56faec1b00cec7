#include <gtest/gtest.h>

#include "app/usage.h"

using ondrel::app::info_request;
using ondrel::app::InfoRequest;

TEST(InfoRequestTest, ReadsTheOptionsAsGLibWould) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest expected;
  };
  const Case cases[] = {
      {{}, InfoRequest::kNone},
      {{"report.odt"}, InfoRequest::kNone},
      {{"--help"}, InfoRequest::kHelp},
      {{"-h"}, InfoRequest::kHelp},
      {{"--version"}, InfoRequest::kVersion},
      {{"report.odt", "--version"}, InfoRequest::kVersion},
      {{"--version", "--help"}, InfoRequest::kHelp},  // help wins, wherever it is
      {{"--", "--help"}, InfoRequest::kNone},         // after "--" nothing is an option
      {{"--helpful", "-help", "--version=1", "-x"}, InfoRequest::kNone},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(info_request(c.args), c.expected) << joined;
  }
}

TEST(InfoRequestTest, VersionNamesTheProduct) {
  EXPECT_EQ(ondrel::app::version_text(), "Ondrel 0.1.0\n");
}
