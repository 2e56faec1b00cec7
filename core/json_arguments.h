#pragma once

#include <simdjson.h>

#include <optional>
#include <string>
#include <string_view>

namespace ondrel::core {

// The named arguments of a call: JSON text that should hold one object,
// parsed once (simdjson's DOM) and read member by member. Commands and
// facility operations both read theirs through it and word their failures
// each their own way.
class JsonArguments {
 public:
  enum class Shape { kObject, kNotJson, kNotObject };

  // Parses `text` where it lies when its spare capacity gives the parser the
  // room it reads past the end; otherwise the parser copies it. An integer
  // beyond 64 bits is held as the nearest double (see parse_json).
  explicit JsonArguments(const std::string& text);
  JsonArguments(const JsonArguments&) = delete;
  JsonArguments& operator=(const JsonArguments&) = delete;

  Shape shape() const { return shape_; }
  // Why the text is no JSON (kNotJson).
  simdjson::error_code parse_error() const { return error_; }
  // The member `key` (the first of a key given twice, JSON null included);
  // nullopt when it is absent or there is no object.
  std::optional<simdjson::dom::element> member(std::string_view key) const;

 private:
  simdjson::dom::parser parser_;
  simdjson::dom::object object_;
  simdjson::error_code error_ = simdjson::SUCCESS;
  Shape shape_ = Shape::kObject;
};

}  // namespace ondrel::core
