#include "shell/gtk/dropped_files.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

#include "core/glib_ptr.h"
#include "shell/gtk/gobject_ptr.h"

namespace ondrel::shell::gtk {
namespace {

constexpr char kRecordKey[] = "ondrel-dropped-files";
// The page's drop event follows the drop within moments; a drop nobody took
// by then goes to the app, and an older record is stale.
constexpr guint kUnclaimedAfterMs = 2000;
constexpr gint64 kFreshUs = 10 * G_USEC_PER_SEC;

struct DropRecord {
  std::vector<std::string> dragged;  // the files of the drag now over the view
  std::vector<std::string> dropped;  // the files of the last drop
  gint64 dropped_at = 0;
  bool given_to_page = false;
  bool handed_over = false;
  guint unclaimed_timer = 0;
  OpenDroppedFiles open_unclaimed;
  ~DropRecord() {
    if (unclaimed_timer != 0) g_source_remove(unclaimed_timer);
  }
};

DropRecord* record_of(WebKitWebView* view) {
  return static_cast<DropRecord*>(g_object_get_data(G_OBJECT(view), kRecordKey));
}

bool is_fresh(const DropRecord& record) {
  return !record.dropped.empty() && g_get_monotonic_time() - record.dropped_at < kFreshUs;
}

// The engine asks for the drag's data while it moves over the view; the
// handler runs before the engine's own.
void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                           guint, gpointer record_data) {
  auto& record = *static_cast<DropRecord*>(record_data);
  core::StrvPtr uris(gtk_selection_data_get_uris(data));
  if (!uris) return;
  record.dragged.clear();
  for (gchar** uri = uris.get(); *uri != nullptr; ++uri)
    if (g_str_has_prefix(*uri, "file:")) record.dragged.emplace_back(*uri);
}

void hand_over(DropRecord& record) {
  if (record.handed_over || !is_fresh(record)) return;
  record.handed_over = true;
  if (record.open_unclaimed) record.open_unclaimed(record.dropped);
}

// No drop event reached the page (the engine kept the drop to itself).
gboolean on_unclaimed(gpointer record_data) {
  auto& record = *static_cast<DropRecord*>(record_data);
  record.unclaimed_timer = 0;
  if (!record.given_to_page) hand_over(record);
  return G_SOURCE_REMOVE;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer record_data) {
  auto& record = *static_cast<DropRecord*>(record_data);
  record.dropped = record.dragged;
  record.dropped_at = g_get_monotonic_time();
  record.given_to_page = false;
  record.handed_over = false;
  if (record.unclaimed_timer != 0) g_source_remove(record.unclaimed_timer);
  record.unclaimed_timer =
      record.dropped.empty() ? 0 : g_timeout_add(kUnclaimedAfterMs, on_unclaimed, &record);
  return FALSE;  // the engine carries out the drop
}

}  // namespace

void remember_dropped_files(WebKitWebView* view, OpenDroppedFiles open_unclaimed) {
  auto* record = set_owned_data(view, kRecordKey, std::make_unique<DropRecord>());
  record->open_unclaimed = std::move(open_unclaimed);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), record);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), record);
}

std::vector<std::string> take_recent_drop(WebKitWebView* view) {
  DropRecord* record = view ? record_of(view) : nullptr;
  if (!record || record->given_to_page || !is_fresh(*record)) return {};
  record->given_to_page = true;
  return record->dropped;
}

void hand_over_unclaimed_drop(WebKitWebView* view) {
  if (DropRecord* record = view ? record_of(view) : nullptr) hand_over(*record);
}

}  // namespace ondrel::shell::gtk
