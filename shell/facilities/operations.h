#pragma once

// Registration of the operations of each facility, and small helpers the
// operation files share.
#include <string>

#include "core/json_writer.h"
#include "core/status.h"
#include "shell/facilities/dispatcher.h"

namespace ondrel::shell {

void add_app_operations(FacilityDispatcher& dispatcher);
void add_path_operations(FacilityDispatcher& dispatcher);
void add_fs_operations(FacilityDispatcher& dispatcher);
void add_open_operations(FacilityDispatcher& dispatcher);
void add_file_dialog_operations(FacilityDispatcher& dispatcher);
void add_event_operations(FacilityDispatcher& dispatcher);

// Resolves the call with the JSON text, or rejects it with the message.
void answer(CommandCall& call, const Result<std::string>& json);
void answer(CommandCall& call, const Status& status);  // null on success

using core::json_bool;
// {"x":x,"y":y} and {"width":width,"height":height}.
std::string point_json(long long x, long long y);
std::string size_json(long long width, long long height);

}  // namespace ondrel::shell
