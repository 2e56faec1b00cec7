"""The menu bar in the real app: shortcuts pressed with xdotool into the focused page,
the bar as the desktop reads it from the session bus (org.gtk.Menus, org.gtk.Actions),
and items chosen through it. Uses port 3000."""

import ctypes
import ctypes.util
import json
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import APP_URL, HarnessError, Session, SharedSessionTest  # noqa: E402

# What the desktop should see: per submenu, sections of (label, accelerator) items.
EXPECTED_BAR = [
    (
        "파일",
        [
            [("새 문서", "<Primary>n"), ("PC에서 열기\u2026", "<Primary>o")],
            [("저장", "<Primary>s"), ("다른 이름으로 저장\u2026", "<Primary><Shift>s")],
            [("인쇄\u2026", "<Primary>p")],
            [("닫기", "<Primary>w"), ("종료", "<Primary>q")],
        ],
    ),
    (
        "편집",
        [
            [("실행 취소", "<Primary>z"), ("다시 실행", "<Primary><Shift>z")],
            [
                ("잘라내기", "<Primary>x"),
                ("복사", "<Primary>c"),
                ("붙여넣기", "<Primary>v"),
                ("모두 선택", "<Primary>a"),
            ],
        ],
    ),
    (
        "보기",
        [
            [("새로고침", "<Primary>r"), ("개발자 도구", "<Primary><Alt>i")],
            [("확대", "<Primary>plus"), ("축소", "<Primary>minus"), ("실제 크기", "<Primary>0")],
        ],
    ),
    ("윈도우", [[("최소화", "<Primary>m"), ("확대/축소", None)]]),
    ("도움말", [[("Ondrel 웹사이트", None), ("Ondrel 정보", None)]]),
]

PAGE_EVENT_ITEMS = {
    "새 문서": "new",
    "PC에서 열기\u2026": "open",
    "저장": "save",
    "다른 이름으로 저장\u2026": "save-as",
    "인쇄\u2026": "print",
    "확대": "zoom-in",
    "축소": "zoom-out",
    "실제 크기": "zoom-reset",
}

SETTLE = 0.8  # the accelerator fires ~2 ms after the page declined a key; this is ample


def give_keys_to(display, text):
    """Maps each character of `text` missing from the X keyboard map to a free key of its own.

    Otherwise xdotool binds a spare key anew for every such character and unbinds it
    right after; a client that reads the map a moment late then sees no symbol, and
    characters go missing even in a bare WebKit view. With the keys in place, xdotool
    presses them as a Korean keyboard would.
    """
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    int_p, ulong_p = ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, int_p]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ulong_p, ctypes.c_int]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, int_p, int_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    handle = x.XOpenDisplay(display.encode())
    if not handle:
        raise HarnessError(f"cannot open X display {display}")
    try:
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x.XDisplayKeycodes(handle, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        table = x.XGetKeyboardMapping(handle, low.value, count, ctypes.byref(per))
        syms = [table[i] for i in range(count * per.value)]
        x.XFree(table)
        rows = [syms[i * per.value : (i + 1) * per.value] for i in range(count)]
        present = {sym for row in rows for sym in row}
        free = [low.value + i for i, row in enumerate(rows) if not any(row)]
        wanted = [0x01000000 + ord(c) for c in dict.fromkeys(text) if ord(c) > 0xFF]
        wanted = [sym for sym in wanted if sym not in present]
        if len(wanted) > len(free):
            raise HarnessError("not enough free keys in the X keyboard map")
        for keycode, sym in zip(free, wanted):
            x.XChangeKeyboardMapping(handle, keycode, 1, (ctypes.c_ulong * 1)(sym), 1)
        x.XSync(handle, 0)
    finally:
        x.XCloseDisplay(handle)


class Bus:
    """The app's exported menus and actions, read and used as a desktop shell would."""

    def __init__(self, session):
        self.session = session
        bus = "org.freedesktop.DBus"
        names = self.call(bus, "/org/freedesktop/DBus", bus, "ListNames")
        own = [n for n in names[0] if not n.startswith((":", "org.freedesktop.", "org.a11y."))]
        if len(own) != 1:
            raise HarnessError(f"expected the app alone on the bus, found {own}")
        self.name = own[0]
        self.path = "/" + self.name.replace(".", "/").replace("-", "_")

    def call(self, dest, path, interface, method, *args):
        result = subprocess.run(
            ["busctl", f"--address={self.session.bus_address}", "--json=short", "call"]
            + [dest, path, interface, method, *map(str, args)],
            capture_output=True,
            text=True,
            timeout=10,
        )
        if result.returncode != 0:
            raise HarnessError(f"busctl {method} failed: {result.stderr.strip()}")
        return json.loads(result.stdout)["data"] if result.stdout.strip() else None

    def menu_groups(self):
        """{(group, menu): [item attributes]} of the menu bar and everything it links to."""
        path = self.path + "/menus/menubar"
        menus, wanted, asked = {}, {0}, set()
        while wanted - asked:
            groups = sorted(wanted - asked)
            asked |= set(groups)
            (answer,) = self.call(self.name, path, "org.gtk.Menus", "Start", "au", len(groups), *groups)
            for group, menu, items in answer:
                menus[(group, menu)] = items
                for item in items:
                    for key in (":section", ":submenu"):
                        if key in item:
                            wanted.add(item[key]["data"][0])
        self.call(self.name, path, "org.gtk.Menus", "End", "au", len(asked), *sorted(asked))
        return menus

    def bar(self):
        """[(label, [section: [(label, accel, action)]])] as the desktop would show it."""
        menus = self.menu_groups()

        def value(item, key):
            return item[key]["data"] if key in item else None

        def label(item):
            # Menu labels mark mnemonics with "_" and write a literal one as "__".
            text = value(item, "label")
            assert "_" not in text.replace("__", ""), f"mnemonic marker in {text!r}"
            return text.replace("__", "_")

        def entry(item):
            return (label(item), value(item, "accel"), value(item, "action"))

        def sections(link):
            result = []
            for item in menus[tuple(link)]:
                if ":section" in item:
                    result.append([entry(i) for i in menus[tuple(item[":section"]["data"])]])
                else:
                    result.append([entry(item)])
            return result

        return [(label(item), sections(item[":submenu"]["data"])) for item in menus[(0, 0)]]

    def action_of(self, wanted_label):
        for _, sections in self.bar():
            for section in sections:
                for item_label, _, action in section:
                    if item_label == wanted_label:
                        return action
        raise AssertionError(f"no menu item {wanted_label!r}")

    def choose(self, wanted_label):
        """Activates the item as a desktop's menu does: its action through org.gtk.Actions."""
        action = self.action_of(wanted_label)
        prefix, _, name = action.partition(".")
        assert prefix == "app", action
        self.call(self.name, self.path, "org.gtk.Actions", "Activate", "sava{sv}", name, 0, 0)

    def actions(self):
        """{name: enabled} of the application's actions."""
        (described,) = self.call(self.name, self.path, "org.gtk.Actions", "DescribeAll")
        return {name: desc[0] for name, desc in described.items()}


class MenuInOnePage(SharedSessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = Bus(cls.session)

    def setUp(self):
        super().setUp()
        # Tests share the page and clean up after themselves; keys start on the page itself.
        self.session.eval_js("document.activeElement?.blur(); return null;")

    def add_field(self, value=""):
        """A text field at the top of the page, focused; removed after the test."""
        self.session.eval_js(
            f"const f = document.createElement('input'); f.id = 'field'; f.value = {json.dumps(value)};"
            "document.body.prepend(f); f.focus(); f.setSelectionRange(0, 0); return null;"
        )
        self.addCleanup(self.session.eval_js, "document.getElementById('field').remove(); return null;")

    def menu_events_after(self, action, last_detail=None):
        """Details of the "ondrel:menu" events that `action` causes, in order.

        With last_detail the wait ends at that event; otherwise after SETTLE seconds.
        """
        s = self.session
        since = s.mark()
        action()
        if last_detail is not None:
            s.wait_report("menu", lambda r: r.get("detail") == last_detail, since=since)
        time.sleep(SETTLE)
        return [r["detail"] for r in s.reports("menu", agent="main", since=since)]

    def test_save_shortcut_sends_one_save_event(self):
        self.assertEqual(self.menu_events_after(lambda: self.session.key("ctrl+s")), ["save"])

    def test_save_as_shortcut_is_not_save(self):
        self.assertEqual(self.menu_events_after(lambda: self.session.key("ctrl+shift+s")), ["save-as"])

    def test_zoom_keys_reach_the_page_and_leave_the_view_unzoomed(self):
        s = self.session
        before = s.eval_js("return [innerWidth, innerHeight, devicePixelRatio];")
        events = self.menu_events_after(lambda: s.key("ctrl+plus", "ctrl+plus", "ctrl+plus"))
        self.assertEqual(events, ["zoom-in"] * 3)
        # WebKit's own zoom would shrink the CSS viewport; it must stay as it was.
        self.assertEqual(s.eval_js("return [innerWidth, innerHeight, devicePixelRatio];"), before)

    def test_zoom_answers_the_keys_people_press(self):
        cases = [
            ("ctrl+equal", "zoom-in"),
            ("ctrl+KP_Add", "zoom-in"),
            ("ctrl+minus", "zoom-out"),
            ("ctrl+KP_Subtract", "zoom-out"),
            ("ctrl+0", "zoom-reset"),
            ("ctrl+KP_0", "zoom-reset"),
        ]
        for combo, detail in cases:
            with self.subTest(combo=combo):
                self.assertEqual(self.menu_events_after(lambda: self.session.key(combo)), [detail])

    def test_page_that_prevents_the_key_gets_no_menu_event(self):
        s = self.session
        s.eval_js(
            "window.__takeSave = e => {"
            "  if (e.ctrlKey && e.key === 's') { e.preventDefault(); __agent.report('took', {key: e.key}); }"
            "}; window.addEventListener('keydown', window.__takeSave); return null;"
        )
        self.addCleanup(s.eval_js, "window.removeEventListener('keydown', window.__takeSave); return null;")
        since = s.mark()
        # Ctrl+N afterwards is a marker: once its event arrived, Ctrl+S had its turn.
        events = self.menu_events_after(lambda: s.key("ctrl+s", "ctrl+n"), last_detail="new")
        self.assertEqual(events, ["new"])
        self.assertEqual(len(s.reports("took", since=since)), 1)

    def test_devtools_shortcut_opens_then_closes_them(self):
        s = self.session
        height = lambda: s.eval_js("return innerHeight;")  # noqa: E731
        full = height()
        s.key("ctrl+alt+i")
        # The inspector docks into the window, taking part of the page's height.
        self.wait_until(lambda: height() < full, "the developer tools did not open")
        s.key("ctrl+alt+i")
        self.wait_until(lambda: height() == full, "the developer tools did not close")

    def test_bar_as_the_desktop_sees_it(self):
        bar = self.bus.bar()
        seen = [(label, [[(l, a) for l, a, _ in section] for section in sections]) for label, sections in bar]
        self.assertEqual(seen, EXPECTED_BAR)
        actions = self.bus.actions()
        for _, sections in bar:
            for section in sections:
                for label, _, action in section:
                    name = action.partition(".")[2]
                    self.assertTrue(actions.get(name), f"{label}: {action} missing or disabled")

    def test_items_chosen_from_the_bar_reach_the_page(self):
        for label, detail in PAGE_EVENT_ITEMS.items():
            with self.subTest(label=label):
                events = self.menu_events_after(lambda: self.bus.choose(label), last_detail=detail)
                self.assertEqual(events, [detail])

    def test_clicking_the_bar_in_the_window(self):
        s = self.session
        main = s.window_id()

        def choose():
            s.xdotool("mousemove", "--window", main, 20, 12, "click", 1)  # "파일", left end
            s.wait_for_window(pid=s.app.pid, exclude=(main,), timeout=5)
            s.xdotool("key", "Down", "Down", "Down", "Return")  # 새 문서, PC에서 열기…, 저장

        self.assertEqual(self.menu_events_after(choose, last_detail="save"), ["save"])

    def test_edit_items_act_on_the_focused_field(self):
        s = self.session
        self.add_field("가나다 abc")
        field = "document.getElementById('field')"
        self.bus.choose("모두 선택")
        selection = f"return [{field}.selectionStart, {field}.selectionEnd];"
        self.wait_until(lambda: s.eval_js(selection) == [0, 7], "not selected")
        self.bus.choose("잘라내기")
        self.wait_until(lambda: s.eval_js(f"return {field}.value;") == "", "not cut")
        self.bus.choose("붙여넣기")
        self.wait_until(lambda: s.eval_js(f"return {field}.value;") == "가나다 abc", "not pasted")
        self.bus.choose("실행 취소")
        self.wait_until(lambda: s.eval_js(f"return {field}.value;") == "", "not undone")

    def test_hangul_typed_into_a_field_arrives_whole(self):
        s = self.session
        self.add_field()
        give_keys_to(s.display, "한글 입력")
        time.sleep(0.3)  # the app takes in the new keyboard map
        s.type_text("한글 입력")
        value = lambda: s.eval_js("return document.getElementById('field').value;")  # noqa: E731
        self.wait_until(lambda: value() == "한글 입력", lambda: f"the field holds {value()!r}")

    def test_reload_reloads_the_page_it_is_on(self):
        # After the page moved on from the dashboard, 새로고침 reloads where it is now,
        # query and fragment included, by the shortcut and from the bar alike.
        s = self.session
        self.addCleanup(self.back_to_dashboard)
        page = APP_URL + "/e2e/page?agent=main&title=draft&q=%ED%95%9C#part-2"
        s.navigate(page)
        for how, act in [("shortcut", lambda: s.key("ctrl+r")), ("bar", lambda: self.bus.choose("새로고침"))]:
            with self.subTest(how=how):
                s.eval_js("window.__beforeReload = true; return null;")
                since = s.mark()
                act()
                self.assertEqual(s.wait_report("loaded", since=since, timeout=15)["href"], page)
                self.assertIsNone(s.eval_js("return window.__beforeReload ?? null;"), "the document was not replaced")
                self.assertEqual(s.eval_js("return performance.getEntriesByType('navigation')[0].type;"), "reload")

    def test_about_shows_the_standard_panel(self):
        s = self.session
        main = s.window_id()
        self.bus.choose("Ondrel 정보")
        about = s.wait_for_window(pid=s.app.pid, exclude=(main,), timeout=10)
        self.assertIn("Ondrel", s.window_name(about))
        s.key("Escape", window=about)
        s.wait_window_gone(about)

    def wait_until(self, condition, message, timeout=10.0):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() >= deadline:
                self.fail(message() if callable(message) else message)
            time.sleep(0.1)


class PageBuiltBar(unittest.TestCase):
    def test_a_page_bar_replaces_the_bar_in_the_open_window(self):
        # The window exists before the page installs its bar: the bar it shows must change too.
        with Session() as s:
            s.eval_js(
                "window.__chosen = null;"
                "window.addEventListener('ondrel:menu-item', (e) => { window.__chosen = e.detail; });"
                "return null;"
            )
            item = s.invoke("menu:new", {"kind": "MenuItem", "id": "say-hello", "text": "인사", "accelerator": "CmdOrCtrl+Shift+H"})
            copy = s.invoke("menu:new", {"kind": "Predefined", "item": "Copy"})
            submenu = s.invoke("menu:new", {"kind": "Submenu", "text": "페이지", "items": [item[0], copy[0]]})
            menu = s.invoke("menu:new", {"kind": "Menu", "items": [submenu[0]]})
            self.assertIsNone(s.invoke("menu:set_as_app_menu", {"rid": menu[0]}))
            bar = Bus(s).bar()
            self.assertEqual(
                [(label, [[(l, a) for l, a, _ in section] for section in sections]) for label, sections in bar],
                [("페이지", [[("인사", "<Primary><Shift>h"), ("복사", None)]])],
            )
            main = s.window_id()
            s.xdotool("mousemove", "--window", main, 20, 12, "click", 1)  # "페이지"
            s.wait_for_window(pid=s.app.pid, exclude=(main,), timeout=5)
            s.xdotool("key", "Down", "Return")
            self.assertEqual(s.wait_js("return window.__chosen;", "say-hello"), "say-hello")


class MenuEndsTheApp(unittest.TestCase):
    def test_site_opens_the_base_address_and_quit_ends_with_status_0(self):
        with Session(env={"ONDREL_APP_URL": "http://localhost:3000/"}) as s:
            self.assertEqual(s.reports("loaded")[0]["href"], "http://localhost:3000/dashboard")
            bus = Bus(s)
            bus.choose("Ondrel 웹사이트")
            deadline = time.monotonic() + 10
            while not s.opener.calls() and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(s.opener.calls(), [["http://localhost:3000/"]])
            bus.choose("종료")
            self.assertEqual(s.wait_exit(), 0)
            self.assertEqual(s.stdout_text(), "")

    def test_quit_shortcut_stays_with_the_app(self):
        with Session() as s:
            s.eval_js("window.addEventListener('keydown', e => e.preventDefault()); return null;")
            s.key("ctrl+q")
            self.assertEqual(s.wait_exit(), 0)

    def test_close_item_closes_the_main_window(self):
        with Session() as s:
            Bus(s).choose("닫기")
            s.wait_window_gone(s.window_id())


if __name__ == "__main__":
    unittest.main()
