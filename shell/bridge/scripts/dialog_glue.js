// Native dialogs: alert shows a message dialog (and returns at once); confirm shows
// OK / Cancel and resolves a Promise to true exactly on OK. prompt stays the page's own.
(() => {
  if (!__ondrelGranted) return;
  const text = (value) => (value === undefined ? "" : String(value));
  window.alert = function alert(message) {
    window.__ONDREL__.invoke("dialog:message", { message: text(message) }).catch(() => {});
  };
  window.confirm = function confirm(message) {
    return window.__ONDREL__
      .invoke("dialog:message", { message: text(message), buttons: "ok_cancel" })
      .then((ok) => ok === true, () => false);
  };
})();
