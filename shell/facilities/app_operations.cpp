// app:* — what the application reports about itself, from its build-time
// configuration.
#include "core/json_writer.h"
#include "shell/facilities/operations.h"

namespace ondrel::shell::facilities {

void add_app_operations(FacilityDispatcher& d) {
  auto constant = [&d](std::string name, auto value_of) {
    d.add(std::move(name), [value_of](FacilityContext& c, CommandCall& call) {
      call.reply.resolve(value_of(c.config));
    });
  };
  constant("app:name", [](const Config& c) { return core::json_string(c.package.name); });
  constant("app:version",
           [](const Config& c) { return core::json_string(c.package.version.to_string()); });
  constant("app:identifier", [](const Config& c) { return core::json_string(c.identifier); });
  // The running program does not know which package brought it (deb,
  // AppImage, a build tree...): null says so rather than guessing.
  constant("app:bundle_type", [](const Config&) { return std::string("null"); });
  // The web-view shell is built with the application and shares its version.
  constant("app:shell_version",
           [](const Config& c) { return core::json_string(c.package.version.to_string()); });
  constant("app:supports_multiple_windows", [](const Config&) { return json_bool(true); });
  // Application-level listeners serve system events (such as a back button)
  // that this platform does not have.
  d.add("app:register_listener",
        [](FacilityContext&, CommandCall& call) { reject_unsupported(call); });
  d.add("app:remove_listener",
        [](FacilityContext&, CommandCall& call) { reject_unsupported(call); });
}

}  // namespace ondrel::shell::facilities
