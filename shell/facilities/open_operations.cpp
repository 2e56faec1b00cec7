// opener:open_url and shell:open — handing addresses to the system's
// default handler. The launcher is waited for on a worker thread.
#include <string>

#include "shell/api/answer_in_task.h"
#include "shell/api/external_schemes.h"
#include "shell/facilities/facility_args.h"
#include "shell/facilities/operations.h"
#include "shell/facilities/permission_check.h"

namespace ondrel::shell::facilities {
namespace {

// What the shell facility opens: addresses that begin as one of the external
// schemes writes them, with more after it. Paths and other schemes could
// start programs; they are refused.
bool shell_may_open(std::string_view address) {
  for (const ExternalScheme& scheme : kExternalSchemes) {
    const std::string prefix = address_prefix(scheme);
    if (address.starts_with(prefix) && address.size() > prefix.size()) return true;
  }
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

}  // namespace ondrel::shell::facilities
