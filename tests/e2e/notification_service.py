#!/usr/bin/python3
"""A desktop notification service (org.freedesktop.Notifications) on the session bus
of $DBUS_SESSION_BUS_ADDRESS, for the e2e tests:

    /usr/bin/python3 notification_service.py

It prints "ready" once it owns the name, then one JSON line per call: {"call": "Notify",
"id", "app_name", "app_icon", "summary", "body", "actions", "hints"} or {"call":
"CloseNotification", "id"}. A line "click ID" on its standard input makes it report a
click on that notification's default action (ActionInvoked), as a person clicking it
would. Runs with the system's Python and its GLib bindings (python3-gi)."""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>"""
PATH = "/org/freedesktop/Notifications"


def say(value):
    print(json.dumps(value, ensure_ascii=False) if not isinstance(value, str) else value, flush=True)


def main():
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    last_id = [0]

    def on_call(conn, sender, path, interface, method, params, invocation):
        args = params.unpack()
        if method == "Notify":
            last_id[0] += 1
            app_name, _, icon, summary, body, actions, hints, _ = args
            hints = {k: (v if isinstance(v, (str, int, bool)) else str(v)) for k, v in hints.items()}
            # Answered before it is told: a test that acts on the line (closing the
            # notification) must find the app already holding the id.
            invocation.return_value(GLib.Variant("(u)", (last_id[0],)))
            connection.flush_sync(None)
            say({"call": "Notify", "id": last_id[0], "app_name": app_name, "app_icon": icon,
                 "summary": summary, "body": body, "actions": actions, "hints": hints})
        elif method == "CloseNotification":
            say({"call": "CloseNotification", "id": args[0]})
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("test", "ondrel", "1", "1.2")))

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if len(words) == 2 and words[0] == "click":
            connection.emit_signal(None, PATH, "org.freedesktop.Notifications", "ActionInvoked",
                                   GLib.Variant("(us)", (int(words[1]), "default")))
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_input)
    Gio.bus_own_name_on_connection(connection, "org.freedesktop.Notifications",
                                   Gio.BusNameOwnerFlags.NONE, lambda *a: say("ready"), lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
