"""Puts the test process in a network namespace of its own, with only a loopback.

Every e2e test needs localhost:3000, and several developers share this machine: in
a private namespace each test run has its own port 3000, and a dev-suite someone
runs by hand cannot get in the way. Needs root (CI runs as root); where the system
refuses, the tests run in the shared namespace and a taken port fails clearly.
Set ONDREL_E2E_SHARED_NETWORK=1 to stay in the shared namespace.

Call it before any thread or socket exists: the namespace is taken by the calling
thread and inherited by the threads and processes it creates afterwards.

Xvfb's abstract socket lives in the network namespace, but its file socket
/tmp/.X11-unix/X<n> is in the shared /tmp, where every namespace's display :0 would
create and remove the same file. A client in the web process's sandbox (a network
namespace of its own) can only use the file, so the test process also takes a mount
namespace with a private /tmp/.X11-unix.
"""

import ctypes
import fcntl
import os
import socket
import struct

_CLONE_NEWNET = 0x40000000
_CLONE_NEWNS = 0x00020000
_MS_PRIVATE = 1 << 18
_MS_REC = 0x4000
X11_SOCKETS = b"/tmp/.X11-unix"
_SIOCGIFFLAGS = 0x8913
_SIOCSIFFLAGS = 0x8914
_IFF_UP = 0x1
_state = {}


def enter_private_network():
    """True when the process now runs in its own network namespace (done once)."""
    if "private" not in _state:
        _state["private"] = _enter()
    return _state["private"]


def _enter():
    if os.environ.get("ONDREL_E2E_SHARED_NETWORK"):
        return False
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(_CLONE_NEWNET) != 0:
        return False
    _loopback_up()
    _private_x11_sockets(libc)
    return True


def _private_x11_sockets(libc):
    # Only once nothing mounted here can reach other namespaces: a tmpfs mounted with
    # shared propagation would hide everyone's X sockets.
    if libc.unshare(_CLONE_NEWNS) != 0 or libc.mount(b"none", b"/", None, _MS_REC | _MS_PRIVATE, None) != 0:
        return
    os.makedirs(X11_SOCKETS, mode=0o1777, exist_ok=True)
    libc.mount(b"tmpfs", X11_SOCKETS, b"tmpfs", 0, b"mode=1777")


def _loopback_up():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH22x", b"lo", 0)
        flags = struct.unpack("16sH22x", fcntl.ioctl(s, _SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(s, _SIOCSIFFLAGS, struct.pack("16sH22x", b"lo", flags | _IFF_UP))
