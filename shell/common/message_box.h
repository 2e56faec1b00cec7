#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace ondrel::shell::common {

// What a message box tells: its icon and tone.
enum class MessageKind { kInfo, kWarning, kError };
// The buttons a message box offers.
enum class MessageButtons { kOk, kOkCancel, kYesNo };
// The button the user pressed.
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

// The page's names: "info" (or none), "warning", "error"; "ok" (or none),
// "ok_cancel", "yes_no". Anything else fails with the message answered to
// the page.
Result<MessageKind> message_kind(const std::optional<std::string>& name);
Result<MessageButtons> message_buttons(const std::optional<std::string>& name);

// One button: its Korean label (whatever the desktop's language) and answer.
struct MessageBoxButton {
  const char* label;
  MessageAnswer answer;
};
// The buttons of a set in the order they are shown; the last one is the
// default (Enter answers OK or Yes, as in the browser's own dialogs).
std::vector<MessageBoxButton> message_box_buttons(MessageButtons buttons);

// Whether the answer is OK or Yes.
bool accepts(MessageAnswer answer);

}  // namespace ondrel::shell::common
