#!/usr/bin/python3
"""A small window that offers files by drag and drop, as a file manager does (XDND with
text/uri-list), for the e2e tests to drag with xdotool:

    /usr/bin/python3 drag_source.py X Y FILE...

It shows a 200x100 window at X,Y on $DISPLAY, prints "ready" once it is mapped, and "ended"
when a drag has ended ("refused" first when the target did not take it). Runs with the
system's Python and its GTK bindings (python3-gi, gir1.2-gtk-3.0)."""

import sys
from pathlib import Path

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [Path(p).absolute().as_uri() for p in sys.argv[3:]]
    window = Gtk.Window(title="drag source")
    window.set_default_size(200, 100)
    window.move(x, y)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="drag me"))
    window.add(box)
    box.drag_source_set(
        Gdk.ModifierType.BUTTON1_MASK,
        [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
        Gdk.DragAction.COPY,
    )
    box.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    # A refused drop reports drag-failed before drag-end.
    box.connect("drag-failed", lambda *_: print("refused", flush=True) or False)
    box.connect("drag-end", lambda *_: GLib.idle_add(lambda: print("ended", flush=True)))
    window.connect("map-event", lambda *_: print("ready", flush=True))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
