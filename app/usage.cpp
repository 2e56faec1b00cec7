/*
 * Finds an info option among the launch arguments and builds the help and version texts that
 * answer it.
 */
#include "app/usage.h"

#include "config/build_config.h"

namespace ondrel::app {

InfoRequest info_request(const std::vector<std::string>& args) {
  InfoRequest request = InfoRequest::kNone;
  for (const auto& arg : args) {
    // Nothing after "--" is an option, so "ondrel -- --help" yields kNone.
    if (arg == "--") break;
    // Help returns at once, so it wins even when "--version" came earlier: "--version --help"
    // gives kHelp.
    if (arg == "--help" || arg == "-h") return InfoRequest::kHelp;
    // Version is only remembered, because a later "--help" must still win over it.
    if (arg == "--version") request = InfoRequest::kVersion;
  }
  return request;
}

std::string usage_text() {
  // Kept in step with the manual page (packaging/ondrel.1.in).
  return "사용법: ondrel [옵션…] [문서]\n"
         "\n"
         "온드렐 오피스 제품군을 데스크톱 창에서 엽니다.\n"
         "\n"
         "문서:\n"
         "  \"-\"로 시작하지 않고 실제로 있는 일반 파일인 첫 인수가 열 문서입니다.\n"
         "  나머지 인수는 무시합니다. Ondrel이 이미 실행 중이면 문서를 실행 중인\n"
         "  창에 넘기고 곧바로 끝납니다.\n"
         "\n"
         "옵션:\n"
         "  -h, --help        이 도움말을 표시하고 끝냅니다\n"
         "  --version         버전을 표시하고 끝냅니다\n"
         "\n"
         "환경 변수:\n"
         "  ONDREL_APP_URL    제품군의 기본 주소 (기본값: " +
         std::string(config::kDevelopmentOrigin) +
         ").\n"
         "                    창은 이 주소 뒤에 /dashboard를 붙여 엽니다.\n"
         "\n"
         "웹 데이터:\n"
         "  로그인 쿠키와 사이트 데이터는 $XDG_DATA_HOME/ondrel(보통\n"
         "  ~/.local/share/ondrel), 캐시는 $XDG_CACHE_HOME/ondrel(보통 ~/.cache/ondrel)에\n"
         "  있습니다. Ondrel을 끝낸 뒤 두 폴더를 지우면 완전히 로그아웃되고 웹 데이터가\n"
         "  초기화됩니다. 사용자의 문서는 이 폴더에 저장되지 않습니다.\n";
}

// The product name and the version, joined by one space and ended by a newline.
std::string version_text() {
  return std::string(config::kProductName) + " " + std::string(config::kVersion) + "\n";
}

}  // namespace ondrel::app
