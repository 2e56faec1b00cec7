#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace ondrel::shell::facilities {

// Something the shell holds for a page between calls (a line reader, an
// image, a menu...), named to the page by a resource id.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The resources handed out to pages. Ids are never reused; the table is
// bounded so that a page cannot pile up open files without end.
class ResourceTable {
 public:
  static constexpr std::size_t kLimit = 1024;

  // `owner` is the label of the window whose page asked for it.
  Result<std::uint32_t> add(std::shared_ptr<Resource> resource, std::string owner);
  // The resource with id `rid` when it exists and is a T, else null.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(find(rid));
  }
  // False when there was no such resource.
  bool close(std::uint32_t rid);
  // Releases everything held for window `owner`'s page.
  void close_owned_by(std::string_view owner);

 private:
  std::shared_ptr<Resource> find(std::uint32_t rid) const;
  mutable std::mutex mutex_;
  struct Held {
    std::shared_ptr<Resource> resource;
    std::string owner;
  };
  std::map<std::uint32_t, Held> resources_;
  std::uint32_t next_ = 1;
};

}  // namespace ondrel::shell::facilities
