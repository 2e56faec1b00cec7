#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/status.h"
#include "shell/api/app.h"
#include "shell/api/reply.h"

namespace ondrel::shell {

// A body's outcome as the page's answer: a Status resolves with null, a
// Result with its JSON text; a failure rejects with its message.
inline void answer_with(Reply& reply, const Status& status) {
  if (status.ok()) return reply.resolve("null");
  reply.reject(status.message());
}

inline void answer_with(Reply& reply, Result<std::string>&& json) {
  if (!json.ok()) return reply.reject(json.message());
  reply.resolve(std::move(json.value()));
}

// Moves `reply` into a task on a worker thread, where `work` (which may wait:
// a dialog, a launcher, a disk) runs and its Status or Result<std::string>
// answers the call. The caller returns at once.
template <class Work>
void answer_in_task(TaskRuntime& tasks, Reply reply, Work work) {
  // std::function needs a copyable callable; the reply itself is move-only.
  tasks.spawn([reply = std::make_shared<Reply>(std::move(reply)),
               work = std::move(work)]() mutable { answer_with(*reply, work()); });
}

}  // namespace ondrel::shell
