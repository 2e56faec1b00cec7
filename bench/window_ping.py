"""How long the app's main thread takes to answer the window manager's ping
(_NET_WM_PING, which GDK answers from its main loop), asked again and again on a
thread of its own: the longest answer while something runs is the longest the
window could not have answered a click, measured outside the page.
"""

import ctypes
import threading
import time

from xlib import _CLIENT_MESSAGE, _Display, _Event

_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_NO_EVENT_MASK = 0


class WindowPing:
    """with WindowPing(display, window) as ping: ...; ping.longest_ms"""

    def __init__(self, display, window, every_s=0.01):
        self.display, self.window, self.every_s = display, window, every_s
        self.longest_ms, self.count = 0.0, 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()

    def _run(self):
        with _Display(self.display) as d:
            lib = d.lib
            lib.XDefaultRootWindow.restype = ctypes.c_ulong
            lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
            lib.XPending.argtypes = [ctypes.c_void_p]
            lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
            root = lib.XDefaultRootWindow(d.handle)
            lib.XSelectInput(d.handle, root, _SUBSTRUCTURE_NOTIFY_MASK)
            protocols, ping = d.atom("WM_PROTOCOLS"), d.atom("_NET_WM_PING")
            stamp = 0
            while not self._stop.is_set():
                stamp += 1
                event = _Event()
                event.xclient.type = _CLIENT_MESSAGE
                event.xclient.window = self.window
                event.xclient.message_type = protocols
                event.xclient.format = 32
                event.xclient.data[0] = ping
                event.xclient.data[1] = stamp
                event.xclient.data[2] = self.window
                sent = time.monotonic()
                lib.XSendEvent(d.handle, self.window, 0, _NO_EVENT_MASK, ctypes.byref(event))
                lib.XFlush(d.handle)
                while not self._stop.is_set():
                    if lib.XPending(d.handle) == 0:
                        time.sleep(0.0005)
                        continue
                    got = _Event()
                    lib.XNextEvent(d.handle, ctypes.byref(got))
                    c = got.xclient
                    if c.type == _CLIENT_MESSAGE and c.data[0] == ping and c.data[1] == stamp:
                        self.longest_ms = max(self.longest_ms, (time.monotonic() - sent) * 1000)
                        self.count += 1
                        break
                else:  # stopped while a ping was out: it counts as far as it got
                    self.longest_ms = max(self.longest_ms, (time.monotonic() - sent) * 1000)
                time.sleep(self.every_s)
