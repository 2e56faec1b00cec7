// Page world, top frame, document start: print() tells the native side when each call
// starts and ends (the DOM events "ondrel-print:start" and "ondrel-print:end" on
// window) around the engine's own print(). The engine holds print() back while the
// page has a request in flight (a long poll, an event stream) and prints once they
// have all ended, possibly never; the native side sees that no print began during
// the call and shows the print dialog itself.
(() => {
  'use strict';
  const enginePrint = window.print;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const EventCtor = Event;
  const reflectApply = Reflect.apply;
  const tell = (step) => reflectApply(dispatch, window, [new EventCtor('ondrel-print:' + step)]);
  window.print = {
    print() {
      tell('start');
      try {
        return reflectApply(enginePrint, window, []);
      } finally {
        tell('end');
      }
    },
  }.print;
})();
