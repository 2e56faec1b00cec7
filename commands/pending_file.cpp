#include "commands/pending_file.h"

#include "core/file_url.h"
#include "core/utf8.h"
#include "page/page_calls.h"

namespace ondrel::commands {

void handle_opened_documents(shell::App& app, const std::vector<std::string>& urls) {
  auto* pending = app.state().find<PendingFile>();
  if (pending == nullptr) return;
  for (const auto& url : urls) {
    auto path = core::file_url_to_path(url);
    if (!path) continue;
    // store() has released the lock when it returns, so a page that answers
    // the event at once finds the path.
    pending->store(core::utf8_lossy(*path));
    page::dispatch_page_event(app, "open-pending");
    return;
  }
}

std::optional<std::string> take_pending_file(PendingFile& pending) { return pending.take(); }

}  // namespace ondrel::commands
