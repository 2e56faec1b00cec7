#pragma once

namespace ondrel::shell::gtk {

// Whether the desktop says a screen reader is on (the accessibility bus's
// org.a11y.Status.ScreenReaderEnabled). False when that cannot be read.
bool screen_reader_enabled();

}  // namespace ondrel::shell::gtk
