// Opener: a primary-button click on a link (or inside one), not already cancelled and
// without Meta or Alt, on a "_blank" link or with Control or Shift held, whose protocol
// is one of the external schemes' ({{protocols}}: "https:" …), goes to opener:open_url.
(() => {
  if (!__ondrelGranted) return;
  const protocols = {{protocols}};
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const start = event.target instanceof Element ? event.target : event.target?.parentElement;
    const link = start?.closest("a");
    if (!link || typeof link.href !== "string") return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!protocols.includes(url.protocol)) return;
    event.preventDefault();
    window.__ONDREL__.invoke("opener:open_url", { url: url.href }).catch(() => {});
  });
})();
