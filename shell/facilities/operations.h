#pragma once

// Registration of the operations of each facility, and small helpers the
// operation files share.
#include <functional>
#include <string>

#include "core/json_writer.h"
#include "core/status.h"
#include "shell/common/message_box.h"
#include "shell/facilities/dispatcher.h"
#include "shell/facilities/image_resource.h"
#include "shell/facilities/tray_icon.h"

namespace ondrel::shell::facilities {

void add_app_operations(FacilityDispatcher& dispatcher);
void add_path_operations(FacilityDispatcher& dispatcher);
void add_fs_operations(FacilityDispatcher& dispatcher);
void add_open_operations(FacilityDispatcher& dispatcher);
void add_file_dialog_operations(FacilityDispatcher& dispatcher);
void add_event_operations(FacilityDispatcher& dispatcher);
// The back end decodes images and shows tray icons.
void add_image_operations(FacilityDispatcher& dispatcher, ImageDecoder decode);
void add_tray_operations(FacilityDispatcher& dispatcher, TrayIconMaker make_icon);

// A message box the page asks for over its window.
struct MessageBoxRequest {
  std::string window_label;
  std::string message;
  std::string title;  // the product's name when the page gives none
  common::MessageKind kind;
  common::MessageButtons buttons;
};
// Shows the box without blocking; answers the reply with true for OK or Yes,
// false for any other end (accepts() in shell/common/message_box.h).
using MessageBoxShower = std::function<void(const MessageBoxRequest& request, Reply reply)>;
void add_message_dialog_operation(FacilityDispatcher& dispatcher, MessageBoxShower show);

// Resolves the call with the JSON text, or rejects it with the message.
void answer(CommandCall& call, const Result<std::string>& json);
void answer(CommandCall& call, const Status& status);  // null on success

using core::json_bool;
// {"x":x,"y":y} and {"width":width,"height":height}.
std::string point_json(long long x, long long y);
std::string size_json(long long width, long long height);

}  // namespace ondrel::shell::facilities
