// History keys, in a world of their own, every frame, document start: Alt+Left and
// Alt+Right (and a keyboard's Back and Forward keys) go back and forward in the
// window's history once the page has had the key and not cancelled it. The engine
// reports Alt+arrows consumed even when the page did not cancel them, so the shell's
// accelerators never see them; the page's verdict is read here instead.
(() => {
  "use strict";
  const stepOf = (event) => {
    if (event.ctrlKey || event.metaKey || event.shiftKey) return 0;
    if (event.altKey) return event.key === "ArrowLeft" ? -1 : event.key === "ArrowRight" ? 1 : 0;
    return event.key === "BrowserBack" ? -1 : event.key === "BrowserForward" ? 1 : 0;
  };
  addEventListener(
    "keydown",
    (event) => {
      const step = event.isTrusted && !event.isComposing ? stepOf(event) : 0;
      if (step === 0) return;
      // After every listener of the page has run.
      setTimeout(() => {
        if (!event.defaultPrevented) history.go(step);
      });
    },
    true,
  );
})();
