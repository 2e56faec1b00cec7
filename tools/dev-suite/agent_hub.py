"""What the e2e pages and the tests share: page reports, script queues and script results.

Every page served in test mode loads agent.js, which registers under an agent name,
posts reports (load, menu events, anything a test page wants to say) and long-polls
for scripts to run. Tests talk to the same hub, in-process or through the HTTP API.
All methods are thread-safe; blocking ones take a timeout in seconds.
"""

import collections
import itertools
import threading
import time


class AgentTimeout(Exception):
    """A report or a script result did not arrive in time."""


# What next_script() answers besides a job.
IDLE = "idle"  # nothing to run yet: poll again
SUPERSEDED = "superseded"  # a newer page took this agent name: stop polling


class AgentHub:
    def __init__(self):
        self._cond = threading.Condition()
        self._reports = []
        self._queues = collections.defaultdict(collections.deque)
        self._current = {}  # agent name -> instance id of the page polling for it
        self._results = {}  # job id -> result dict
        self._ids = itertools.count(1)
        self._closed = False

    # --- reports -----------------------------------------------------------------

    def add_report(self, report):
        """Stores one report; gives it a sequence number "seq" (from 1) and a time "t"."""
        with self._cond:
            entry = dict(report)
            entry["seq"] = len(self._reports) + 1
            entry["t"] = time.monotonic()
            self._reports.append(entry)
            self._cond.notify_all()
            return entry["seq"]

    def reports(self, kind=None, since=0, agent=None):
        """Reports with seq > since, oldest first, optionally of one kind and one agent."""
        with self._cond:
            return [r for r in self._reports[since:] if _matches(r, kind, agent)]

    def last_seq(self):
        with self._cond:
            return len(self._reports)

    def wait_report(self, kind=None, predicate=None, timeout=10.0, since=0, agent=None):
        """The first report after `since` of that kind/agent for which predicate(report) holds."""
        deadline = time.monotonic() + timeout
        checked = since
        with self._cond:
            while True:
                for r in self._reports[checked:]:
                    if _matches(r, kind, agent) and (predicate is None or predicate(r)):
                        return r
                checked = len(self._reports)
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._closed:
                    raise AgentTimeout(
                        f"no report of kind {kind!r} (agent {agent!r}) within {timeout:g} s; "
                        f"reports so far: {self._reports[since:][-10:]}"
                    )
                self._cond.wait(remaining)

    # --- scripts -----------------------------------------------------------------

    def next_script(self, agent, instance, timeout, alive=None):
        """Long-poll of a page: a job {"id", "script"}, IDLE or SUPERSEDED.

        alive() tells whether the poll's client is still connected: a page that has
        navigated away drops its poll, and no script may go down a closed connection.

        The newest page for a name owns it: an older page (one that has navigated
        away or reloaded, and may still poll for a moment while the new one loads) is
        told to stop, so it never swallows a script. An instance id starts with the
        time its page started, in milliseconds: "<time>-<random>".
        """
        deadline = time.monotonic() + timeout
        with self._cond:
            current = self._current.get(agent)
            if current is not None and current != instance and _age(instance) < _age(current):
                return SUPERSEDED
            self._current[agent] = instance
            self._cond.notify_all()
            while True:
                if self._closed:
                    return IDLE
                if self._current.get(agent) != instance:
                    return SUPERSEDED
                if alive is not None and not alive():
                    return IDLE
                queue = self._queues[agent]
                if queue:
                    job_id, script = queue.popleft()
                    return {"id": job_id, "script": script}
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    return IDLE
                self._cond.wait(remaining if alive is None else min(remaining, 0.1))

    def post_result(self, result):
        with self._cond:
            self._results[int(result["id"])] = result
            self._cond.notify_all()

    def run(self, agent, script, timeout=10.0):
        """Runs `script` as the body of an async function in the page registered as `agent`.

        Returns the result dict {"id", "ok", "value" | "error"}; raises AgentTimeout
        when no result came in time (a script not yet taken is withdrawn, so it never
        runs late).
        """
        with self._cond:
            job_id = next(self._ids)
            self._queues[agent].append((job_id, script))
            self._cond.notify_all()
            deadline = time.monotonic() + timeout
            while job_id not in self._results:
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._closed:
                    taken = self._withdraw(agent, job_id)
                    state = (
                        "the page took it but did not answer"
                        if taken
                        else (
                            "no page polled for it"
                            if agent not in self._current
                            else "the page did not take it"
                        )
                    )
                    head = " ".join(script.split())[:80]
                    raise AgentTimeout(
                        f"script for agent {agent!r} got no result within {timeout:g} s "
                        f"({state}): {head}"
                    )
                self._cond.wait(remaining)
            return self._results.pop(job_id)

    def agents(self):
        """Names of the agents whose pages have polled so far."""
        with self._cond:
            return sorted(self._current)

    def close(self):
        """Wakes every waiter; pending long-polls answer IDLE."""
        with self._cond:
            self._closed = True
            self._cond.notify_all()

    def _withdraw(self, agent, job_id):
        """Removes a queued job; True when it was no longer queued (already taken)."""
        queue = self._queues[agent]
        for item in queue:
            if item[0] == job_id:
                queue.remove(item)
                return False
        return True


def _age(instance):
    try:
        return float(instance.split("-", 1)[0])
    except ValueError:
        return 0.0


def _matches(report, kind, agent):
    return (kind is None or report.get("kind") == kind) and (
        agent is None or report.get("agent") == agent
    )
