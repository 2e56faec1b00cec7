// Shell facility: a click in the body on a "_blank" link (or inside one) with one of
// the external schemes' prefixes ({{prefixes}}: "https://", "mailto:" …) opens it
// through shell:open instead. Only the innermost link counts.
(() => {
  if (!__ondrelGranted) return;
  const prefixes = {{prefixes}};
  const onClick = (event) => {
    const start = event.target instanceof Element ? event.target : event.target?.parentElement;
    const link = start?.closest("a");
    if (!link || typeof link.href !== "string" || link.target !== "_blank") return;
    if (!prefixes.some((prefix) => link.href.startsWith(prefix))) return;
    event.preventDefault();
    window.__ONDREL__.invoke("shell:open", { path: link.href }).catch(() => {});
  };
  const attach = () => document.body?.addEventListener("click", onClick);
  if (document.body) attach();
  else document.addEventListener("DOMContentLoaded", attach, { once: true });
})();
