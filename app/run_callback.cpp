/*
 * Passes documents that the system opens to the pending-file handler and ignores every other app
 * event.
 */
#include "app/run_callback.h"

#include "commands/pending_file.h"

namespace ondrel::app {

void on_app_event(shell::App& app, const shell::AppEvent& event) {
  if (const auto* opened = std::get_if<shell::event::DocumentsOpened>(&event))
    commands::handle_opened_documents(app, opened->urls);
}

}  // namespace ondrel::app
