#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ondrel::shell::gtk {

// What the pages of a run may use beyond a plain web page, by origin. The
// suite (its origins are the ones the bridge admits) is the app: it may show
// notifications without a prompt and read what other programs copied; camera
// and microphone are asked once per run in a native Korean question. Every
// other origin, and location for everyone, is denied.
class SitePermissions {
 public:
  explicit SitePermissions(std::vector<std::string> suite_origins);

  bool is_suite(const std::string& url) const;
  const std::vector<std::string>& suite_origins() const { return suite_origins_; }

  // Answers `view`'s permission requests by these rules.
  static void answer_requests(WebKitWebView* view, std::shared_ptr<SitePermissions> rules);

  // The user's answers to the camera and microphone question, for this run,
  // by origin and what was asked ("audio", "video", "audio+video").
  std::map<std::string, bool> media_answers;

 private:
  std::vector<std::string> suite_origins_;
};

// Grants the suite's origins notifications from the start, so that
// `Notification.permission` reads "granted" before any request.
void grant_suite_notifications(WebKitWebContext* context, const SitePermissions& rules);

}  // namespace ondrel::shell::gtk
