#pragma once

#include "shell/api/dialogs.h"

// The words the user reads in the back end's own windows: file dialogs,
// message boxes, download notices, the context menu's items, the dialogs that stand in for
// the engine's own (a page that wants to keep the user, a page that does not answer, the page's
// alert, confirm and prompt, a site's sign-in, camera and microphone) and the web view's accessible
// name. Korean whatever the desktop's language, like the menu bar; one table per kind.
namespace ondrel::shell::common::texts {

// The file dialogs. The titles are how a person (or a test driving the
// dialog) tells the two apart; GTK shows an empty title bar otherwise.
struct FileDialogTexts {
  const char* open_title;
  const char* save_title;
  const char* open;
  const char* save;
  const char* cancel;
  const char* cannot_show;  // followed by the reason
};
inline constexpr FileDialogTexts kFileDialog{"파일 열기", "파일 저장",
                                             "열기(_O)",  "저장(_S)",
                                             "취소(_C)",  "파일 대화 상자를 열 수 없습니다: "};

// The buttons of a message box, one label per response.
struct MessageBoxButtons {
  const char* ok;
  const char* cancel;
  const char* yes;
  const char* no;
};
inline constexpr MessageBoxButtons kMessageBox{"확인(_O)", "취소(_C)", "예(_Y)", "아니요(_N)"};

// A download that cannot be saved.
struct DownloadTexts {
  const char* notice_title;
  const char* cannot_save;  // followed by the reason
  const char* no_path;
};
inline constexpr DownloadTexts kDownload{"다운로드", "파일을 저장할 수 없습니다: ", kNotLocalPath};

// The context menu's items that open an address in the default browser.
struct OpenInBrowserTexts {
  const char* link;
  const char* image;
  const char* video;
  const char* audio;
};
inline constexpr OpenInBrowserTexts kOpenInBrowser{
    "브라우저에서 링크 열기", "브라우저에서 이미지 열기", "브라우저에서 동영상 열기",
    "브라우저에서 오디오 열기"};

// The engine's own context-menu items in the app's words; the editing items
// (cut, copy, paste, select all) take the menu bar's words from the role table,
// and 새로고침 is the menu bar's word too. The media check items (controls,
// loop, mute) keep the engine's label: a new item would lose the check mark.
struct ContextMenuTexts {
  const char* open_link;
  const char* open_link_in_new_window;
  const char* download_link_to_disk;
  const char* copy_link_to_clipboard;
  const char* open_image_in_new_window;
  const char* download_image_to_disk;
  const char* copy_image_to_clipboard;
  const char* copy_image_url_to_clipboard;
  const char* open_frame_in_new_window;
  const char* go_back;
  const char* go_forward;
  const char* stop;
  const char* reload;
  const char* paste_as_plain_text;
  const char* delete_selection;
  const char* input_methods;
  const char* unicode;
  const char* insert_emoji;
  const char* no_guesses_found;
  const char* ignore_spelling;
  const char* learn_spelling;
  const char* ignore_grammar;
  const char* font_menu;
  const char* inspect_element;
  const char* open_video_in_new_window;
  const char* open_audio_in_new_window;
  const char* copy_video_link_to_clipboard;
  const char* copy_audio_link_to_clipboard;
  const char* download_video_to_disk;
  const char* download_audio_to_disk;
  const char* enter_video_fullscreen;
  const char* media_play;
  const char* media_pause;
};
inline constexpr ContextMenuTexts kContextMenu{
    .open_link = "링크 열기",
    .open_link_in_new_window = "새 창에서 링크 열기",
    .download_link_to_disk = "링크된 파일 저장",
    .copy_link_to_clipboard = "링크 주소 복사",
    .open_image_in_new_window = "새 창에서 이미지 열기",
    .download_image_to_disk = "이미지 저장",
    .copy_image_to_clipboard = "이미지 복사",
    .copy_image_url_to_clipboard = "이미지 주소 복사",
    .open_frame_in_new_window = "새 창에서 프레임 열기",
    .go_back = "뒤로",
    .go_forward = "앞으로",
    .stop = "중지",
    .reload = "새로고침",
    .paste_as_plain_text = "서식 없이 붙여넣기",
    .delete_selection = "삭제",
    .input_methods = "입력기",
    .unicode = "유니코드 제어 문자 넣기",
    .insert_emoji = "이모지 넣기",
    .no_guesses_found = "추천 단어 없음",
    .ignore_spelling = "맞춤법 무시",
    .learn_spelling = "사전에 추가",
    .ignore_grammar = "문법 무시",
    .font_menu = "글꼴",
    .inspect_element = "요소 검사",
    .open_video_in_new_window = "새 창에서 동영상 열기",
    .open_audio_in_new_window = "새 창에서 오디오 열기",
    .copy_video_link_to_clipboard = "동영상 주소 복사",
    .copy_audio_link_to_clipboard = "오디오 주소 복사",
    .download_video_to_disk = "동영상 저장",
    .download_audio_to_disk = "오디오 저장",
    .enter_video_fullscreen = "전체 화면",
    .media_play = "재생",
    .media_pause = "일시 정지",
};

// What a screen reader announces for the web view.
inline constexpr const char* kWebViewName = "Ondrel 작업 영역";

// A page's `beforeunload` asks to keep the user: when the window closes and
// when the page is left (reload, a link, a new address).
struct LeaveQuestion {
  const char* title;
  const char* message;
  const char* detail;
  const char* stay;
  const char* leave;
};
inline constexpr LeaveQuestion kCloseWithUnsavedWork{
    "창 닫기", "창을 닫을까요?", "변경 사항이 저장되지 않을 수 있습니다.", "취소(_C)", "닫기(_L)"};
inline constexpr LeaveQuestion kLeavePageWithUnsavedWork{"페이지 나가기", "이 페이지에서 나갈까요?",
                                                         "변경 사항이 저장되지 않을 수 있습니다.",
                                                         "머무르기(_S)", "나가기(_L)"};

// The page did not answer whether it may close.
inline constexpr LeaveQuestion kPageNotAnswering{
    "응답 없음", "페이지가 응답하지 않습니다.",
    "지금 닫으면 저장하지 않은 변경 사항이 사라질 수 있습니다. 기다리거나 창을 닫을 수 있습니다.",
    "기다리기(_W)", "닫기(_L)"};

// The engine's script dialogs, for pages that do not bring their own.
inline constexpr const char* kPageDialogTitle = "웹 페이지 메시지";
inline constexpr const char* kOk = "확인(_O)";
inline constexpr const char* kCancel = "취소(_C)";

// HTTP authentication.
struct SignInTexts {
  const char* title;
  const char* message;  // {host} names the server
  const char* realm;    // {realm} is the site's own words
  const char* retry;    // shown when the last answer was refused
  const char* user_name;
  const char* password;
  const char* sign_in;
  const char* cancel;
};
inline constexpr SignInTexts kSignIn{"로그인",
                                     "{host} 사이트에 로그인해야 합니다.",
                                     "사이트의 안내: \"{realm}\"",
                                     "사용자 이름 또는 암호가 올바르지 않습니다. 다시 입력하세요.",
                                     "사용자 이름(_U)",
                                     "암호(_P)",
                                     "로그인(_L)",
                                     "취소(_C)"};

// Camera and microphone, asked once per run; the site's origin is shown below.
inline constexpr const char* kMediaTitle = "카메라 및 마이크";
inline constexpr const char* kAllowMicrophone = "이 사이트에서 마이크를 사용하도록 허용할까요?";
inline constexpr const char* kAllowCamera = "이 사이트에서 카메라를 사용하도록 허용할까요?";
inline constexpr const char* kAllowCameraAndMicrophone =
    "이 사이트에서 카메라와 마이크를 사용하도록 허용할까요?";
inline constexpr const char* kAllow = "허용(_A)";
inline constexpr const char* kDeny = "허용 안 함(_D)";

}  // namespace ondrel::shell::common::texts
