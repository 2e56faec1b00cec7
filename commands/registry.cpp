#include "commands/registry.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "commands/admission.h"
#include "commands/arguments.h"
#include "commands/local_files.h"
#include "commands/opened_file.h"
#include "commands/pending_file.h"
#include "commands/save_file.h"
#include "commands/window_commands.h"
#include "core/json_writer.h"

namespace ondrel::commands {
namespace {

using shell::App;
using shell::CommandCall;

// Answer forms shared by the commands.
void answer(shell::Reply& reply, const Status& status) {
  if (status.ok()) return reply.resolve("null");
  reply.reject(status.message());
}

void answer(shell::Reply& reply, const std::optional<std::string>& text) {
  reply.resolve(text ? core::json_string(*text) : "null");
}

// The file's text becomes the answer in its own buffer, without a copy.
void answer(shell::Reply& reply, std::optional<OpenedFile>&& file) {
  reply.resolve(file ? to_json(std::move(*file)) : "null");
}

template <class T>
void answer(shell::Reply& reply, Result<T>&& result) {
  if (!result.ok()) return reply.reject(result.message());
  answer(reply, std::move(result.value()));
}

// Background commands: the call moves into a task on a worker thread, which
// answers it when the dialog, the launcher or the work is done; the main
// thread never waits on another program, nor on a file as large as 50 MiB.
void run_open_local_file(App& app, CommandCall& call) {
  Arguments args("open_local_file", call.args);
  auto filters = args.string_array("filters");
  if (!filters.ok()) return call.reply.reject(filters.message());
  answer(call.reply, open_local_file(app, filters.value()));
}

void run_save_local_file(App& app, CommandCall& call) {
  Arguments args("save_local_file", call.args);
  auto data = args.string("base64Data");
  if (!data.ok()) return call.reply.reject(data.message());
  auto name = args.string("suggestedName");
  if (!name.ok()) return call.reply.reject(name.message());
  answer(call.reply, save_local_file(app, data.value(), name.value()));
}

void run_read_local_file(App&, CommandCall& call) {
  Arguments args("read_local_file", call.args);
  auto path = args.string("path");
  if (!path.ok()) return call.reply.reject(path.message());
  auto file = read_local_file(path.value());
  if (!file.ok()) return call.reply.reject(file.message());
  call.reply.resolve(to_json(std::move(file.value())));
}

using Body = void (*)(App&, CommandCall&);

template <Body body>
void in_task(App& app, CommandCall& call) {
  // std::function needs a copyable callable; the call itself is move-only.
  auto owned = std::make_shared<CommandCall>(std::move(call));
  app.tasks().spawn([&app, owned] { body(app, *owned); });
}

// Inline commands: decode, run the body, answer, all on the calling thread.
void run_take_pending_file(App& app, CommandCall& call) {
  auto* pending = app.state().find<PendingFile>();
  if (pending == nullptr) return call.reply.reject("state PendingFile is not managed");
  answer(call.reply, take_pending_file(*pending));
}

template <Status (*body)(App&, const std::string&)>
void run_with_string(std::string_view command, std::string_view key, App& app, CommandCall& call) {
  Arguments args(command, call.args);
  auto value = args.string(key);
  if (!value.ok()) return call.reply.reject(value.message());
  answer(call.reply, body(app, value.value()));
}

void run_open_external(App& app, CommandCall& call) {
  run_with_string<open_external>("open_external", "url", app, call);
}

void run_set_window_title(App& app, CommandCall& call) {
  run_with_string<set_window_title>("set_window_title", "title", app, call);
}

void run_set_session_cookie(App& app, CommandCall& call) {
  run_with_string<set_session_cookie>("set_session_cookie", "token", app, call);
}

struct Command {
  std::string_view name;
  Body run;
};

constexpr std::array<Command, 7> kCommands{{
    {"open_local_file", in_task<run_open_local_file>},
    {"save_local_file", in_task<run_save_local_file>},
    {"read_local_file", in_task<run_read_local_file>},
    {"take_pending_file", run_take_pending_file},
    {"open_external", in_task<run_open_external>},
    {"set_window_title", run_set_window_title},
    {"set_session_cookie", run_set_session_cookie},
}};

}  // namespace

bool handle_page_command(App& app, CommandCall& call) {
  if (!is_admitted(call.window_label, call.page_url)) {
    call.reply.reject(shell::not_allowed_message(call.name));
    return true;
  }
  for (const auto& command : kCommands) {
    if (command.name == call.name) {
      command.run(app, call);
      return true;
    }
  }
  return false;
}

}  // namespace ondrel::commands
