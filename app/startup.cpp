/*
 * Runs the process. Arguments after the program path are first checked for --help or --version,
 * which are answered without building the application. Otherwise the first document becomes the
 * pending file in the builder's state, and every document is handed to the builder. setup_step
 * later opens the window on the start address. A failure in the address, the setup or the build
 * prints a message to stderr and exits at once.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run_callback.h"
#include "app/setup.h"
#include "app/start_address.h"
#include "app/usage.h"
#include "commands/pending_file.h"
#include "commands/registry.h"
#include "config/app_url.h"
#include "config/build_config.h"
#include "config/configuration.h"
#include "shell/api/app_directories.h"
#include "shell/api/builder.h"

namespace ondrel::app {

namespace {

// A stop during start-up: the message, then a failure status at once.
[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  // _Exit skips atexit handlers and static destructors, so none of the partly built application
  // runs on the way out.
  std::_Exit(EXIT_FAILURE);
}

// "--help" and "--version" are answered by this process alone: no display, no
// bus, no running instance is touched. They are the only output on stdout.
int answer_info_request(InfoRequest request) {
  std::string text = request == InfoRequest::kHelp ? usage_text() : version_text();
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A failed flush, such as one to a closed stdout, becomes a failure exit status even though the
  // text was written to the buffer.
  return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

Status setup_step(shell::App& app) {
  auto address = start_address(config::app_url());
  if (!address.ok()) stop("invalid ONDREL_APP_URL: " + address.message());
  Status status = set_up(app, address.value());
  // set_up failing also stops the process, so a returned status is always a success.
  if (!status.ok()) stop("Failed to setup app: " + status.message());
  return status;
}

}  // namespace

int start(int argc, char** argv) {
  // When argc is 0 there is no program path to skip, and args ends up empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto request = info_request(args); request != InfoRequest::kNone)
    return answer_info_request(request);
  auto pending = initial_pending_document(args);

  shell::Builder builder;
  builder.documents = documents_on_command_line(args);
  builder.facilities = {shell::Facility::kShell, shell::Facility::kDialogs,
                        shell::Facility::kFileSystem, shell::Facility::kOpener};
  builder.state.emplace<commands::PendingFile>(std::move(pending));
  builder.command_handler = commands::handle_page_command;
  builder.setup = setup_step;

  auto configuration = config::make_configuration(shell::app_directories(config::kIdentifier));
  configuration.user_directories = shell::user_directories();
  auto application =
      shell::build_application(std::move(builder), std::move(configuration), argc, argv);
  if (!application.ok()) stop("error while building Ondrel: " + application.message());
  return application.value()->run(on_app_event);
}

}  // namespace ondrel::app
