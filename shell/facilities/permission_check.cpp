/*
 * Decides whether a page's call may go ahead. check_operation matches the operation, the calling
 * window and the page's origin against a PermissionSet. check_url tests an address against the
 * opener wildcards, and allowed_path canonicalizes a path before testing it against the
 * file-system patterns. matches_any normalizes each pattern the same way as the path, so both
 * reach the same place through symbolic links. In each check a deny match wins, and an empty allow
 * list admits nothing.
 */
#include "shell/facilities/permission_check.h"

#include <glib.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/glib_ptr.h"
#include "core/origin.h"

namespace ondrel::shell::facilities {
namespace {

// A pattern ending in this covers everything below its directory but not the directory itself.
constexpr std::string_view kRecursive = "/**";

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool contains(const std::vector<std::string>& list, std::string_view value) {
  for (const auto& item : list)
    if (item == value) return true;
  return false;
}

// An address whose origin cannot be parsed matches no context.
bool on_a_context(const std::vector<std::string>& contexts, std::string_view url) {
  const auto origin = core::parse_origin(url);
  if (!origin) return false;
  for (const auto& context : contexts)
    if (core::parse_origin(context) == origin) return true;
  return false;
}

// Empty parts and "." are dropped, while ".." is kept for normalize_path to judge: "/a//./b/"
// gives [a, b].
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Each part gets a leading "/", so an empty range gives "", which real_path takes as the root.
std::string joined(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += "/" + parts[i];
  return out;
}

std::optional<std::string> real_path(const std::string& path) {
  // With a null buffer, realpath allocates the result with malloc, hence the free deleter; the
  // call fails when the path does not exist.
  std::unique_ptr<char, FreeDeleter> real(::realpath(path.empty() ? "/" : path.c_str(), nullptr));
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// True when the canonical `path` lies in the area of one pattern.
bool matches_any(const std::vector<std::string>& patterns, const std::string& path) {
  for (std::string_view pattern : patterns) {
    const bool recursive = pattern.ends_with(kRecursive);
    if (recursive) pattern.remove_suffix(kRecursive.size());
    auto dir = normalize_path(pattern);
    if (!dir.ok()) continue;
    const std::string& base = dir.value();
    if (!recursive && path == base) return true;
    // The root pattern needs its own case, since base "/" followed by a "/" would demand a double
    // slash.
    if (recursive && base == "/" && path != "/") return true;
    if (recursive && path.size() > base.size() + 1 && path.starts_with(base) &&
        path[base.size()] == '/')
      return true;
  }
  return false;
}

}  // namespace

Status check_operation(const PermissionSet& set, std::string_view operation, const Caller& caller) {
  if (contains(set.operations, operation) && contains(set.windows, caller.window_label) &&
      on_a_context(set.contexts, caller.page_url))
    return Status::success();
  return Status::failure(std::string(operation) + " not allowed on window " +
                         quoted(caller.window_label) + ", URL: " + std::string(caller.page_url));
}

Result<std::string> normalize_path(std::string_view path) {
  using R = Result<std::string>;
  if (path.find('\0') != std::string_view::npos) return R::failure("the path contains a NUL byte");
  if (!path.starts_with('/')) return R::failure("the path is not absolute");
  const std::vector<std::string> parts = components(path);
  // Walk back from the whole path to the root until a prefix exists.
  for (size_t existing = parts.size() + 1; existing-- > 0;) {
    auto real = real_path(joined(parts, 0, existing));
    if (!real) continue;
    // A ".." in the part that does not exist cannot be followed on disk, so it is refused rather
    // than folded.
    for (size_t i = existing; i < parts.size(); ++i)
      if (parts[i] == "..") return R::failure("the path leaves its directory through \"..\"");
    std::string rest = joined(parts, existing, parts.size());
    // When the prefix resolves to the root, the rest alone is used so the result does not start
    // with "//".
    return R(*real == "/" && !rest.empty() ? rest : *real + rest);
  }
  return R::failure("the path cannot be resolved");
}

Result<std::string> allowed_path(const PermissionSet& set, std::string_view operation,
                                 std::string_view path) {
  using R = Result<std::string>;
  const std::string refusal = std::string(operation) + " not allowed on path " + quoted(path);
  auto normal = normalize_path(path);
  if (!normal.ok()) return R::failure(refusal + ": " + normal.message());
  if (matches_any(set.fs_deny, normal.value()) || !matches_any(set.fs_allow, normal.value()))
    return R::failure(refusal + ": outside the application's directories");
  return normal;
}

Status check_url(const PermissionSet& set, std::string_view operation, std::string_view url) {
  auto matches = [url](const std::vector<std::string>& patterns) {
    for (const auto& pattern : patterns)
      if (wildcard_match(pattern, url)) return true;
    return false;
  };
  if (!matches(set.opener_deny) && matches(set.opener_allow)) return Status::success();
  return Status::failure(std::string(operation) + " not allowed on URL " + quoted(url));
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  // GLib compares C strings: a NUL in the text (no URL has one) would cut it
  // short, so such a text matches nothing.
  if (text.find('\0') != std::string_view::npos) return false;
  // The pattern is compiled anew on every call and freed by its holder.
  core::PatternSpecPtr spec(g_pattern_spec_new(std::string(pattern).c_str()));
  const std::string subject(text);
  return g_pattern_spec_match(spec.get(), subject.size(), subject.c_str(), nullptr);
}

}  // namespace ondrel::shell::facilities
