#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace ondrel::shell {

// Application-wide values keyed by their type, registered before the
// application is built and reachable from every command and callback.
class StateRegistry {
 public:
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto value = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *value;
    values_[std::type_index(typeid(T))] = std::move(value);
    return ref;
  }

  // Null when no value of that type was registered.
  template <class T>
  T* find() const {
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace ondrel::shell
