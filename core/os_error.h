#pragma once

#include <string>
#include <utility>
#include <variant>

#include "core/status.h"

namespace ondrel::core {

// "{description} (os error {errnum})", e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errnum);

// A failure of the operating system: its error code, for the callers that
// decide by it, and the text answered for it.
class OsError {
 public:
  explicit OsError(int code) : code_(code), text_(os_error_text(code)) {}
  // A failure with a text of its own (`code` 0 when the system reported none).
  OsError(int code, std::string text) : code_(code), text_(std::move(text)) {}
  // The failure errno reports now.
  static OsError last();

  int code() const { return code_; }
  const std::string& text() const { return text_; }

 private:
  int code_;
  std::string text_;
};

// Success, or an OsError.
class OsStatus {
 public:
  OsStatus() = default;
  OsStatus(OsError error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const OsError& error() const { return error_; }
  // As a Status whose message is the error's text.
  Status status() const { return ok() ? Status::success() : Status::failure(error_.text()); }

 private:
  OsError error_{0, {}};
  bool failed_ = false;
};

// A value, or the OsError of why there is none.
template <class T>
class OsResult {
 public:
  OsResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  OsResult(OsError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const OsError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, OsError> v_;
};

}  // namespace ondrel::core
