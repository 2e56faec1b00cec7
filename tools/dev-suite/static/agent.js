// Remote control of a page for the e2e tests (served only in test mode).
//
// Loaded first in <head>, so its listeners exist from the start of the document.
// The page registers under the name given by the query parameter "agent" ("main" by
// default), reports to POST /__report ({agent, kind, ...}), and long-polls
// /__agent/next for scripts. Each script runs as the body of an async function; its
// outcome goes to /__agent/result as {id, ok, value} or {id, ok: false, error}, where
// error is String(e) for an Error and the rejection value as given otherwise.
(() => {
  if (window.__agent) return;
  const name = new URLSearchParams(location.search).get("agent") || "main";
  // "<start time>-<random>": the server lets the newest page of a name have it.
  const newInstance = () => `${Date.now()}-${Math.random().toString(36).slice(2)}`;
  let instance = newInstance();
  const AsyncFunction = Object.getPrototypeOf(async () => {}).constructor;

  // Small bodies go with keepalive, so a report or a result posted just before the
  // page navigates away still arrives (keepalive bodies are limited to 64 KiB).
  const postText = (path, body) =>
    fetch(path, {
      method: "POST",
      headers: { "Content-Type": "text/plain;charset=UTF-8" },
      body,
      keepalive: body.length < 16384,
    });
  const post = (path, value) => postText(path, JSON.stringify(value));

  const report = (kind, data = {}) =>
    post("/__report", Object.assign({ agent: name, kind }, data)).catch(() => {});

  window.__agent = { name, report };

  window.addEventListener("ondrel:menu", (event) => report("menu", { detail: event.detail }));
  // Where the page's own time went (ms from the navigation's start, which is
  // timeOrigin on the epoch clock), for the start-up benchmark.
  const navigationTiming = () => {
    const entry = performance.getEntriesByType("navigation")[0];
    const timing = { origin: performance.timeOrigin };
    if (!entry) return timing;
    for (const key of ["fetchStart", "requestStart", "responseStart", "responseEnd",
                       "domInteractive", "domContentLoadedEventEnd", "loadEventStart"])
      timing[key] = entry[key];
    return timing;
  };
  window.addEventListener("load", () =>
    report("loaded", { href: location.href, title: document.title, timing: navigationTiming() }),
  );

  const outcome = (id, ok, payload) => {
    const value = payload === undefined ? null : payload;
    const result = ok ? { id, ok, value } : { id, ok, error: value };
    try {
      return JSON.stringify(result);
    } catch (e) {
      return JSON.stringify({ id, ok: false, error: `result is not JSON: ${String(e)}` });
    }
  };

  async function run(job) {
    let body;
    try {
      body = outcome(job.id, true, await new AsyncFunction(job.script)());
    } catch (e) {
      body = outcome(job.id, false, e instanceof Error ? String(e) : e);
    }
    for (let attempt = 0; attempt < 3; attempt++) {
      try {
        await postText("/__agent/result", body);
        return;
      } catch (e) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
  }

  async function poll(own) {
    const url = `/__agent/next?agent=${encodeURIComponent(name)}&instance=${own}`;
    while (own === instance) {
      let response;
      try {
        response = await fetch(url, { cache: "no-store" });
      } catch (e) {
        await new Promise((resolve) => setTimeout(resolve, 200));
        continue;
      }
      if (response.status === 409) return; // a newer page has this name now
      if (response.status === 200) run(await response.json()); // not awaited: scripts may overlap
    }
  }
  poll(instance);

  // A page restored from the back-forward cache is the newest page again.
  window.addEventListener("pageshow", (event) => {
    if (!event.persisted) return;
    instance = newInstance();
    poll(instance);
    report("loaded", { href: location.href, title: document.title, restored: true });
  });
})();
