// The world that holds the native print handler, out of page scripts' reach: passes
// the steps of the page's print() calls (print_glue.js) to {{handler}}, whose
// postMessage(step) sends "start" or "end" to the native side.
(() => {
  'use strict';
  const handler = {{handler}};
  for (const step of ['start', 'end'])
    window.addEventListener('ondrel-print:' + step, () => handler.postMessage(step));
})();
