/*
 * Keeps the resources handed out to pages in a map from id to resource and owner label, and every
 * method takes the one mutex. Ids come from a counter that starts at 1, so a closed id is not
 * handed out again.
 */
#include "shell/facilities/resources.h"

namespace ondrel::shell::facilities {

Result<std::uint32_t> ResourceTable::add(std::shared_ptr<Resource> resource, std::string owner) {
  std::lock_guard lock(mutex_);
  // next_ reaching zero means the counter has wrapped past the largest id, and refusing then keeps
  // ids from repeating.
  if (resources_.size() >= kLimit || next_ == 0)
    return Result<std::uint32_t>::failure("too many open resources; close some first");
  std::uint32_t rid = next_++;
  resources_.emplace(rid, Held{std::move(resource), std::move(owner)});
  return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
  // The resource's destructor can then call back into the table without blocking on mutex_, which
  // is not recursive.
  std::shared_ptr<Resource> released;  // destroyed after the lock is dropped
  std::lock_guard lock(mutex_);
  auto it = resources_.find(rid);
  if (it == resources_.end()) return false;
  released = std::move(it->second.resource);
  resources_.erase(it);
  return true;
}

std::shared_ptr<Resource> ResourceTable::find(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(rid);
  return it == resources_.end() ? nullptr : it->second.resource;
}

void ResourceTable::close_owned_by(std::string_view owner) {
  std::vector<std::shared_ptr<Resource>> released;  // destroyed after the lock is dropped
  std::lock_guard lock(mutex_);
  for (auto it = resources_.begin(); it != resources_.end();) {
    if (it->second.owner == owner) {
      released.push_back(std::move(it->second.resource));
      it = resources_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ondrel::shell::facilities
