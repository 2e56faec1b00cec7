// opener:open_url and shell:open — handing addresses to the system's
// default handler. The launcher is waited for on a worker thread.
#include <array>

#include "shell/api/answer_in_task.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/permission_check.h"

namespace ondrel::shell {
namespace {

// What the shell facility opens: web, mail and telephone addresses. Paths
// and other schemes could start programs; they are refused.
bool shell_may_open(std::string_view address) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"http://", "https://", "mailto:", "tel:"};
  for (std::string_view prefix : kPrefixes)
    if (address.starts_with(prefix) && address.size() > prefix.size()) return true;
  return false;
}

void open_in_background(FacilityContext& c, CommandCall& call, std::string address) {
  App& app = c.app;
  answer_in_task(app.tasks(), std::move(call.reply),
                 [&app, address = std::move(address)] { return app.opener().open_url(address); });
}

}  // namespace

void add_open_operations(FacilityDispatcher& d) {
  d.add("opener:open_url", [](FacilityContext& c, CommandCall& call) {
    auto url = FacilityArgs(call.name, call.args).string("url");
    if (!url.ok()) return call.reply.reject(url.message());
    Status allowed = check_url(c.config.permissions, call.name, url.value());
    if (!allowed.ok()) return call.reply.reject(allowed.message());
    open_in_background(c, call, url.value());
  });
  d.add("shell:open", [](FacilityContext& c, CommandCall& call) {
    auto path = FacilityArgs(call.name, call.args).string("path");
    if (!path.ok()) return call.reply.reject(path.message());
    if (!shell_may_open(path.value()))
      return call.reply.reject(
          "shell:open only opens http, https, mailto and tel addresses, not \"" + path.value() +
          "\"");
    open_in_background(c, call, path.value());
  });
}

}  // namespace ondrel::shell
