/*
 * Parses the call's JSON once with parse_json and classifies it as no JSON, no object, or an
 * object whose members member() looks up.
 */
#include "core/json_arguments.h"

#include "core/json_parse.h"

namespace ondrel::core {

JsonArguments::JsonArguments(const std::string& text) {
  simdjson::dom::element root;
  // When the string has fewer spare bytes than simdjson's padding, copy is true and the parser
  // copies the text.
  const bool copy = text.capacity() - text.size() < simdjson::SIMDJSON_PADDING;
  error_ = parse_json(parser_, text.data(), text.size(), copy, root);
  if (error_ != simdjson::SUCCESS)
    shape_ = Shape::kNotJson;
  else if (root.get_object().get(object_) != simdjson::SUCCESS)
    shape_ = Shape::kNotObject;
}

std::optional<simdjson::dom::element> JsonArguments::member(std::string_view key) const {
  simdjson::dom::element value;
  if (shape_ != Shape::kObject || object_.at_key(key).get(value) != simdjson::SUCCESS)
    return std::nullopt;
  return value;
}

}  // namespace ondrel::core
