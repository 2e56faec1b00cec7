"""The app's own notice page (a crashed page, a suite that cannot be reached), read and
used as a person would. The notice carries no test agent: its text is read through
WebKit's remote inspector (inspector.py), and its button is clicked with the mouse.

    port = free_port()
    with Session(env=inspector_env(port)) as s:
        notice = wait_notice(port)          # {"title", "address", "reason", "buttons", "href"}
        click_notice_button(s, port)
"""

import os
import socket
import time

from harness import HarnessError
from inspector import Inspector, InspectorError

READ_NOTICE = """(() => {
  const retry = document.getElementById('retry');
  if (!retry || document.readyState !== 'complete') return null;
  const text = (selector) => document.querySelector(selector).textContent;
  return {
    title: document.title,
    heading: text('h1'),
    address: text('.address'),
    reason: text('main p:not(.address)'),
    buttons: Array.from(document.querySelectorAll('button, a, input, form'), (e) => e.textContent),
    href: location.href,
    origin: location.origin,
    helper: typeof window.__ONDREL__,
  };
})()"""

BUTTON_CENTRE = """(() => {
  const r = document.getElementById('retry').getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2, window.innerHeight];
})()"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def inspector_env(port):
    return {"WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{port}"}


def evaluate_in_page(port, expression, until=lambda value: True, timeout=20.0):
    """The value of `expression` in the window's current document, once `until` holds
    for it. The inspector drops a connection now and then (a new page process, a
    quick reconnection): each try connects anew."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            with Inspector(port, timeout=5.0) as page:
                value = page.evaluate(expression)
                if until(value):
                    return value
        except (InspectorError, OSError):
            pass
        if time.monotonic() >= deadline:
            raise HarnessError(f"no answer to {expression[:60]!r} within {timeout:g} s")
        time.sleep(0.2)


def wait_notice(port, timeout=20.0):
    """The notice's texts once it is shown (the page process may be new)."""
    return evaluate_in_page(port, READ_NOTICE, lambda notice: notice is not None, timeout)


def click_notice_button(session, port):
    """Clicks the notice's button with the mouse (the web view fills the window below
    its menu bar, and the window sits at 0,0)."""
    x, y, inner_height = evaluate_in_page(port, BUTTON_CENTRE)
    window = session.window_geometry()
    top = window.y + window.height - inner_height
    session.xdotool("mousemove", "--sync", int(window.x + x), int(top + y))
    session.xdotool("click", "1")


def web_processes(app_pid):
    """Ids of the WebKit web processes started by the app (children or deeper)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1 : stat.rindex(")")]
        parent = int(stat[stat.rindex(")") + 2 :].split()[1])
        children.setdefault(parent, []).append((int(entry), name))
    found, todo = [], [app_pid]
    while todo:
        for pid, name in children.get(todo.pop(), []):
            todo.append(pid)
            if name.startswith("WebKitWebProces"):
                found.append(pid)
    return found
