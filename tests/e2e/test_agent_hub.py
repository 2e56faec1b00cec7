"""The dev-suite's agent hub on its own (no browser): who gets a script, time-outs, and
report waiting. The ownership rule guards against a page that is being left behind
taking a script meant for the page that replaces it."""

import sys
import threading
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "dev-suite"))
from agent_hub import IDLE, SUPERSEDED, AgentHub, AgentTimeout  # noqa: E402


class AgentHubTest(unittest.TestCase):
    def test_the_newest_page_of_a_name_gets_the_scripts(self):
        hub = AgentHub()
        old, new = "1000-a", "2000-b"
        self.assertEqual(hub.next_script("main", old, 0), IDLE)
        # The new page registers while the old one still waits in a poll.
        waiting = {}
        poller = threading.Thread(target=lambda: waiting.update(r=hub.next_script("main", old, 5)))
        poller.start()
        self.assertEqual(hub.next_script("main", new, 0), IDLE)
        poller.join(5)
        self.assertEqual(waiting["r"], SUPERSEDED)
        # The old page polls again, late: it is refused and takes nothing.
        runner = threading.Thread(target=lambda: waiting.update(run=hub.run("main", "return 1", 5)))
        runner.start()
        self.assertEqual(hub.next_script("main", old, 0.2), SUPERSEDED)
        job = hub.next_script("main", new, 5)
        self.assertEqual(job["script"], "return 1")
        hub.post_result({"id": job["id"], "ok": True, "value": 1})
        runner.join(5)
        self.assertEqual(waiting["run"]["value"], 1)

    def test_a_poll_whose_page_has_gone_takes_nothing(self):
        hub = AgentHub()
        outcome = {}
        runner = threading.Thread(target=lambda: outcome.update(run=hub.run("main", "return 2", 5)))
        runner.start()
        self.assertEqual(hub.next_script("main", "1-a", 0.3, alive=lambda: False), IDLE)
        job = hub.next_script("main", "1-a", 5, alive=lambda: True)
        hub.post_result({"id": job["id"], "ok": True, "value": 2})
        runner.join(5)
        self.assertEqual(outcome["run"]["value"], 2)

    def test_a_script_nobody_took_in_time_is_withdrawn(self):
        hub = AgentHub()
        with self.assertRaisesRegex(AgentTimeout, "no page polled"):
            hub.run("main", "return 1", 0.1)
        self.assertEqual(hub.next_script("main", "1-a", 0.1), IDLE)

    def test_wait_report_sees_only_matching_reports_after_since(self):
        hub = AgentHub()
        hub.add_report({"agent": "main", "kind": "menu", "detail": "save"})
        since = hub.last_seq()
        threading.Timer(0.1, hub.add_report, [{"agent": "frame", "kind": "menu", "detail": "open"}]).start()
        threading.Timer(0.2, hub.add_report, [{"agent": "main", "kind": "menu", "detail": "open"}]).start()
        found = hub.wait_report("menu", lambda r: r["detail"] == "open", 5, since, agent="main")
        self.assertEqual((found["seq"], found["agent"]), (3, "main"))
        with self.assertRaises(AgentTimeout):
            hub.wait_report("menu", lambda r: r["detail"] == "save", 0.1, since)


if __name__ == "__main__":
    unittest.main()
