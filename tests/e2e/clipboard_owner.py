#!/usr/bin/python3
"""Another program that copies something, for the e2e tests:

    /usr/bin/python3 clipboard_owner.py text TEXT
    /usr/bin/python3 clipboard_owner.py image PNG_FILE

It puts TEXT, or the image, on the CLIPBOARD selection of $DISPLAY, prints "ready", and
keeps owning it until it is ended (X has no clipboard of its own: the data lives in the
program that copied it). Runs with the system's Python and GTK (python3-gi)."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402


def main():
    kind, value = sys.argv[1], sys.argv[2]
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    if kind == "text":
        clipboard.set_text(value, -1)
    else:
        clipboard.set_image(GdkPixbuf.Pixbuf.new_from_file(value))
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    Gtk.main()


if __name__ == "__main__":
    main()
