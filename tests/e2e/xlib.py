"""The X requests the e2e tests need that xdotool lacks, through libX11 with ctypes:
asking a window to close as a window manager's close button does (WM_DELETE_WINDOW),
reading its UTF-8 title (_NET_WM_NAME) exactly, and giving characters such as Hangul
keys of their own before xdotool types them.
"""

import ctypes
import ctypes.util

_CLIENT_MESSAGE = 33
_ANY_PROPERTY_TYPE = 0


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _library():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ulong,
        ctypes.c_int,
        ctypes.c_long,
        ctypes.POINTER(_Event),
    ]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XDisplayKeycodes.argtypes = [
        ctypes.c_void_p,
        ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int),
    ]
    lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    lib.XGetKeyboardMapping.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ubyte,
        ctypes.c_int,
        ctypes.POINTER(ctypes.c_int),
    ]
    lib.XChangeKeyboardMapping.argtypes = [
        ctypes.c_void_p,
        ctypes.c_int,
        ctypes.c_int,
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.c_int,
    ]
    lib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ulong,
        ctypes.c_ulong,
        ctypes.c_long,
        ctypes.c_long,
        ctypes.c_int,
        ctypes.c_ulong,
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_void_p),
    ]
    return lib


class _Display:
    def __init__(self, name):
        self.lib = _library()
        self.handle = self.lib.XOpenDisplay(name.encode())
        if not self.handle:
            raise RuntimeError(f"cannot open X display {name}")

    def atom(self, name):
        return self.lib.XInternAtom(self.handle, name.encode(), 0)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.lib.XCloseDisplay(self.handle)


def request_close(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the close button is pressed."""
    with _Display(display) as d:
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = d.atom("WM_PROTOCOLS")
        event.xclient.format = 32
        event.xclient.data[0] = d.atom("WM_DELETE_WINDOW")
        event.xclient.data[1] = 0  # CurrentTime
        d.lib.XSendEvent(d.handle, window, 0, 0, ctypes.byref(event))
        d.lib.XSync(d.handle, 0)


def window_title(display, window):
    """The window's _NET_WM_NAME as text, or None when it has none."""
    with _Display(display) as d:
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = d.lib.XGetWindowProperty(
            d.handle,
            window,
            d.atom("_NET_WM_NAME"),
            0,
            1 << 16,
            0,
            _ANY_PROPERTY_TYPE,
            ctypes.byref(actual_type),
            ctypes.byref(actual_format),
            ctypes.byref(count),
            ctypes.byref(after),
            ctypes.byref(data),
        )
        if status != 0 or not data.value:
            return None
        try:
            return ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
        finally:
            d.lib.XFree(data)


def keysym_of(char):
    """The X keysym of a character: Latin-1 as is, everything else 0x01000000 + code point."""
    code = ord(char)
    return code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 | code


def bind_characters(display, text):
    """Gives every character of `text` missing from the keyboard map a spare keycode.

    xdotool types such a character by binding it to a scratch keycode for an instant
    and unbinding it right after; a busy application that reads the key event after
    the unbinding loses the character. Bound here for the rest of the X session, the
    characters are typed as ordinary keys. Raises RuntimeError when no keycode is free.
    """
    with _Display(display) as d:
        low, high = ctypes.c_int(), ctypes.c_int()
        d.lib.XDisplayKeycodes(d.handle, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        per = ctypes.c_int()
        table = d.lib.XGetKeyboardMapping(d.handle, low.value, count, ctypes.byref(per))
        try:
            rows = [
                [table[i * per.value + j] for j in range(per.value)] for i in range(count)
            ]
        finally:
            d.lib.XFree(table)
        present = {sym for row in rows for sym in row}
        free = [low.value + i for i, row in enumerate(rows) if not any(row)]
        missing = sorted({keysym_of(c) for c in text if c.isprintable()} - present)
        if len(missing) > len(free):
            raise RuntimeError(f"no spare keycodes left for {len(missing)} characters")
        for keysym, keycode in zip(missing, free):
            pair = (ctypes.c_ulong * 2)(keysym, keysym)
            d.lib.XChangeKeyboardMapping(d.handle, keycode, 2, pair, 1)
        d.lib.XSync(d.handle, 0)
