"""An AT-SPI client, as a screen reader sees the desktop, run by test_accessibility.py
in the test session's environment (its display and session bus, hence its own
accessibility bus).

    atspi_probe.py tree PID    the application of process PID as JSON: its name and
                               its tree (role, name, sensitive, children), menus included
    atspi_probe.py watch       one JSON line per focus event ({"role", "name", "app"}),
                               after a line "ready", until ended
"""

import json
import sys

import pyatspi

MAX_CHILDREN = 60  # the web page's own tree can be large; the shell's is small


def node(accessible, depth):
    entry = {"role": accessible.getRoleName(), "name": accessible.name or "",
             "sensitive": accessible.getState().contains(pyatspi.STATE_SENSITIVE)}  # fmt: skip
    if depth > 0 and accessible.childCount <= MAX_CHILDREN:
        entry["children"] = [node(c, depth - 1) for c in accessible if c is not None]
    return entry


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def tree(pid):
    app = application(pid)
    print(json.dumps(None if app is None else node(app, 12), ensure_ascii=False), flush=True)


def watch():
    def on_focus(event):
        if not event.detail1:
            return
        source = event.source
        print(json.dumps({"role": source.getRoleName(), "name": source.name or "",
                          "app": source.getApplication().name or ""},  # fmt: skip
                         ensure_ascii=False), flush=True)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        tree(int(sys.argv[2]))
    else:
        watch()
