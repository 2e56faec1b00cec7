/*
 * Builds the failure notice: a first line naming the file, then one sentence chosen by the
 * problem, then the caller's detail on its own line when it is not empty. A closing line always
 * says the chosen file was left unchanged.
 */
#include "shell/common/download_messages.h"

namespace ondrel::shell::common {

std::string download_failure_notice(const std::string& file_name, DownloadProblem problem,
                                    const std::string& detail) {
  std::string text = "\"" + file_name + "\" 파일을 내려받지 못했습니다.\n";
  switch (problem) {
    case DownloadProblem::kNetwork:
      text += "서버와의 연결이 끊겼거나 서버가 파일을 보내지 못했습니다.";
      break;
    case DownloadProblem::kDestination:
      text += "파일을 쓸 수 없습니다. 디스크 공간과 폴더 권한을 확인하세요.";
      break;
    case DownloadProblem::kOther:
      text += "다운로드가 중단되었습니다.";
      break;
  }
  if (!detail.empty()) text += "\n" + detail;
  return text + "\n선택한 위치의 파일은 바뀌지 않았습니다.";
}

}  // namespace ondrel::shell::common
