/*
 * Answers a web view's permission requests according to whether its page belongs to the suite's
 * origins. Suite pages get notifications and clipboard access at once. They get camera or
 * microphone after a dialog whose answer is remembered, per origin and device kind, in the shared
 * SitePermissions for the rest of the run. Every other request, and every request from other
 * pages, is denied. grant_suite_notifications also starts the web context with notifications
 * allowed for each suite origin.
 */
#include "shell/gtk/site_permissions.h"

#include <gtk/gtk.h>

#include "core/origin.h"
#include "shell/common/dialog_texts.h"
#include "shell/gtk/accessibility.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

using Rules = std::shared_ptr<SitePermissions>;

std::string view_url(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

// "scheme://host[:port]" of the view's page, as the user reads it.
std::string origin_of(WebKitWebView* view) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(view_url(view).c_str());
  core::CharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  // A null origin string comes back as an empty text.
  return text ? text.get() : "";
}

std::string media_kind(WebKitUserMediaPermissionRequest* request) {
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  const bool video = webkit_user_media_permission_is_for_video_device(request);
  // A request naming neither device counts as audio.
  return audio && video ? "audio+video" : video ? "video" : "audio";
}

// Any kind other than "video" and "audio+video" asks for the microphone.
const char* media_question(const std::string& kind) {
  if (kind == "video") return common::texts::kAllowCamera;
  if (kind == "audio+video") return common::texts::kAllowCameraAndMicrophone;
  return common::texts::kAllowMicrophone;
}

struct MediaQuestion {
  GObjectPtr<WebKitPermissionRequest> request;
  Rules rules;
  std::string key;  // origin + kind, for the run's memory
  // Stays false when the dialog is destroyed before an answer (its window closed first), and the
  // destructor then denies the request.
  bool answered = false;
  ~MediaQuestion() {
    if (!answered) webkit_permission_request_deny(request.get());
  }
};

void on_media_answer(GtkDialog* dialog, gint response, gpointer data) {
  auto& question = *static_cast<MediaQuestion*>(data);
  const bool allow = response == GTK_RESPONSE_ACCEPT;
  // Every answer is remembered, and any response but Allow, closing included, is stored as a
  // denial, so the same origin and kind are not asked again this run.
  question.rules->media_answers[question.key] = allow;
  question.answered = true;
  if (allow)
    webkit_permission_request_allow(question.request.get());
  else
    webkit_permission_request_deny(question.request.get());
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Deny is the default and Escape's answer.
void ask_for_media(WebKitWebView* view, WebKitPermissionRequest* request, Rules rules,
                   std::string key, const std::string& kind) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", media_question(kind));
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           origin_of(view).c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), common::texts::kDeny, GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), common::texts::kAllow, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  gtk_window_set_title(GTK_WINDOW(dialog), common::texts::kMediaTitle);
  name_message_box_for_screen_readers(dialog, common::texts::kMediaTitle);
  auto owned = std::make_unique<MediaQuestion>();
  owned->request =
      GObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
  owned->rules = std::move(rules);
  owned->key = std::move(key);
  // The question lives as data on the dialog and is freed with it; the response handler gets the
  // raw pointer.
  auto* question = set_owned_data(dialog, "ondrel-media-question", std::move(owned));
  g_signal_connect(dialog, "response", G_CALLBACK(on_media_answer), question);
  gtk_widget_show_all(dialog);
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
  // `data` is the heap Rules made in answer_requests.
  const Rules& rules = *static_cast<Rules*>(data);
  // The page's current URL decides, so the same view is judged afresh after it navigates.
  const bool suite = rules->is_suite(view_url(view));
  if (suite && (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) ||
                WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))) {
    webkit_permission_request_allow(request);
    return TRUE;
  }
  if (suite && WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const std::string kind = media_kind(media);
    // The key joins origin and kind with a space, so camera, microphone and both are remembered
    // apart.
    std::string key = origin_of(view) + " " + kind;
    if (auto known = rules->media_answers.find(key); known != rules->media_answers.end()) {
      // A known answer is applied at once, without a dialog.
      known->second ? webkit_permission_request_allow(request)
                    : webkit_permission_request_deny(request);
      return TRUE;
    }
    // ask_for_media takes its own reference to the request, so it can wait for the answer after
    // this handler returns.
    ask_for_media(view, request, rules, std::move(key), kind);
    return TRUE;
  }
  // Anything else, including every request from pages outside the suite, is denied.
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean on_initialize_notifications(WebKitWebContext* context, gpointer data) {
  const auto& rules = *static_cast<const SitePermissions*>(data);
  GList* allowed = nullptr;
  for (const std::string& origin : rules.suite_origins())
    allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
  // The context starts with every suite origin allowed and none disallowed; the list and its
  // origins are freed after the call.
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  return TRUE;
}

}  // namespace

SitePermissions::SitePermissions(std::vector<std::string> suite_origins)
    : suite_origins_(std::move(suite_origins)) {}

bool SitePermissions::is_suite(const std::string& url) const {
  // A URL belongs to the suite when it has the same origin as any listed one; an empty list makes
  // no URL part of the suite.
  for (const std::string& origin : suite_origins_)
    if (core::same_origin(url, origin)) return true;
  return false;
}

void SitePermissions::answer_requests(WebKitWebView* view, std::shared_ptr<SitePermissions> rules) {
  // Each view gets its own heap copy of the shared pointer, so all views share one SitePermissions
  // and its media_answers.
  connect_owning(view, "permission-request", G_CALLBACK(on_permission_request),
                 std::make_unique<Rules>(std::move(rules)));
}

void grant_suite_notifications(WebKitWebContext* context, const SitePermissions& rules) {
  // The const_cast only lets the pointer pass as a gpointer, and the handler reads it as const;
  // `rules` must outlive the context.
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(on_initialize_notifications), const_cast<SitePermissions*>(&rules));
}

}  // namespace ondrel::shell::gtk
