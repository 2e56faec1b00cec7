// Put before each piece of page glue. Pages on other origins cannot call the
// facilities, and neither can pages in windows a page opened (the engine gives them
// the opener's scripts, but the bridge refuses them), so there the glue steps aside
// and leaves links and dialogs to the web view's defaults. Origins are compared as protocol and host (with any non-default
// port). {{origins}} is the granted origins as an array of string literals.
const __ondrelGranted = window.opener === null && {{origins}}.some((o) => {
  try {
    const u = new URL(o);
    return u.protocol === location.protocol && u.host === location.host;
  } catch {
    return false;
  }
});
