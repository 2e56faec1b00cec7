#pragma once

namespace ondrel::shell::gtk {

// Makes the app's own dictionary folder the first place the spell checker
// looks, ahead of the system's. It must run before anything reads the
// system's data folders: GLib reads them once per process. Programs the app
// starts (the browser for a link) still get the desktop's setting.
void put_own_dictionaries_first();

// Brings the app's adapted copy of the system's Korean dictionary up to date
// (see shell/common/korean_dictionary.h): made once, and again only when the
// system's files change. Without a usable copy the system's dictionary is
// used as it is. Reads and writes about 14 MB the first time: call it off the
// main thread.
void refresh_own_korean_dictionary();

}  // namespace ondrel::shell::gtk
