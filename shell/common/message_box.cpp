/*
 * Maps the page's kind and button names to enums, failing on unknown names, and gives each button
 * set its labels and answers for the dialog.
 */
#include "shell/common/message_box.h"

#include "shell/common/dialog_texts.h"

namespace ondrel::shell::common {

Result<MessageKind> message_kind(const std::optional<std::string>& name) {
  // A missing name takes the default, the same as "info".
  if (!name || *name == "info") return MessageKind::kInfo;
  if (*name == "warning") return MessageKind::kWarning;
  if (*name == "error") return MessageKind::kError;
  return Result<MessageKind>::failure("unknown kind \"" + *name +
                                      "\": use \"info\", \"warning\" or \"error\"");
}

Result<MessageButtons> message_buttons(const std::optional<std::string>& name) {
  if (!name || *name == "ok") return MessageButtons::kOk;
  if (*name == "ok_cancel") return MessageButtons::kOkCancel;
  if (*name == "yes_no") return MessageButtons::kYesNo;
  return Result<MessageButtons>::failure("unknown buttons \"" + *name +
                                         "\": use \"ok\", \"ok_cancel\" or \"yes_no\"");
}

std::vector<MessageBoxButton> message_box_buttons(MessageButtons buttons) {
  // Cancel and No come first so that OK and Yes, shown last, are the default.
  switch (buttons) {
    case MessageButtons::kOkCancel:
      return {{texts::kMessageBox.cancel, MessageAnswer::kCancel},
              {texts::kMessageBox.ok, MessageAnswer::kOk}};
    case MessageButtons::kYesNo:
      return {{texts::kMessageBox.no, MessageAnswer::kNo},
              {texts::kMessageBox.yes, MessageAnswer::kYes}};
    case MessageButtons::kOk:
      break;
  }
  // kOk, and any value outside the enum, yields the single OK button.
  return {{texts::kMessageBox.ok, MessageAnswer::kOk}};
}

bool accepts(MessageAnswer answer) {
  return answer == MessageAnswer::kOk || answer == MessageAnswer::kYes;
}

}  // namespace ondrel::shell::common
