#include "shell/gtk/bridge_scripts.h"

namespace ondrel::shell::gtk {

// Captures the built-ins it uses at document start, so page scripts that run
// later and replace them cannot break the helper.
const char kPageHelperScript[] = R"JS((() => {
  'use strict';
  const target = window;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const PromiseCtor = Promise;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const isView = ArrayBuffer.isView;
  const AB = ArrayBuffer;
  const U8 = Uint8Array;
  const toBase64 = U8.prototype.toBase64;
  const fromCharCode = String.fromCharCode;
  const btoa = window.btoa;
  const toString = String;
  const reflectApply = Reflect.apply;
  const indexOf = String.prototype.indexOf;
  const sliceOf = String.prototype.slice;
  const isSafeInteger = Number.isSafeInteger;
  const invokeOn = (fn, self, ...args) => reflectApply(fn, self, args);
  let lastId = 0;

  const base64 = (bytes) => {
    if (typeof toBase64 === 'function') return invokeOn(toBase64, bytes);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += reflectApply(fromCharCode, null, invokeOn(U8.prototype.subarray, bytes, i, i + 0x8000));
    return invokeOn(btoa, window, text);
  };

  const encode = (args) => {
    if (args === undefined) return ['json', '{}'];
    if (args instanceof AB) return ['bytes', base64(new U8(args))];
    if (isView(args)) return ['bytes', base64(new U8(args.buffer, args.byteOffset, args.byteLength))];
    const text = stringify(args);
    if (typeof text !== 'string') throw new TypeError('the arguments cannot be written as JSON');
    return ['json', text];
  };

  const messageOf = (error) =>
    (error !== null && typeof error === 'object' && typeof error.message === 'string') ? error.message : toString(error);

  // A large answer may arrive as '#before,after\n' + its JSON text, where one
  // long string lies between the first `before` and the last `after` code
  // units. That string is taken as a substring, which shares the text's
  // memory, and only the rest is parsed, with a marker in its place. Should
  // the marker turn up anywhere else, the whole text is parsed instead.
  const marker = 'ondrel-bridge:long-string';
  const parseAnswer = (detail) => {
    if (detail[0] !== '#') return parse(detail);
    const line = invokeOn(indexOf, detail, '\n');
    const comma = invokeOn(indexOf, detail, ',');
    const json = invokeOn(sliceOf, detail, line + 1);
    const before = +invokeOn(sliceOf, detail, 1, comma);
    const end = json.length - invokeOn(sliceOf, detail, comma + 1, line);
    if (!(comma > 0 && comma < line && isSafeInteger(before) && isSafeInteger(end) &&
          before > 0 && before <= end && json[before - 1] === '"' && json[end] === '"'))
      return parse(json);
    const long = invokeOn(sliceOf, json, before, end);
    const rest = invokeOn(sliceOf, json, 0, before) + marker + invokeOn(sliceOf, json, end);
    let found = 0;
    const value = parse(rest, (key, v) => {
      if (v !== marker) return v;
      found++;
      return long;
    });
    return found === 1 ? value : parse(json);
  };

  const invoke = (name, args) => new PromiseCtor((resolve, reject) => {
    let kind, payload;
    try {
      [kind, payload] = encode(args);
    } catch (error) {
      reject(messageOf(error));
      return;
    }
    const id = ++lastId;
    invokeOn(listen, target, 'ondrel-bridge:answer:' + id, (event) => {
      const detail = event.detail;
      if (typeof detail !== 'string') {
        reject(detail !== null && typeof detail === 'object' && typeof detail.message === 'string'
          ? detail.message : 'invalid answer');
        return;
      }
      let value;
      try {
        value = parseAnswer(detail);
      } catch (error) {
        reject(messageOf(error));
        return;
      }
      resolve(value);
    }, { once: true });
    const request = stringify([id, toString(name), kind]) + '\n' + payload;
    invokeOn(dispatch, target, new Custom('ondrel-bridge:call', { detail: request }));
  });

  Object.defineProperty(window, '__ONDREL__', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
)JS";

const char kForwarderScript[] = R"JS((() => {
  'use strict';
  const handler = window.webkit.messageHandlers.ondrel;
  const answer = (id, detail) =>
    window.dispatchEvent(new CustomEvent('ondrel-bridge:answer:' + id, { detail }));
  const messageOf = (error) =>
    (error !== null && typeof error === 'object' && typeof error.message === 'string') ? error.message : String(error);
  // A lone surrogate has no UTF-8 form: the native side would receive the
  // string cut short at it, so a name like 'take_pending_file\uD800' would
  // run take_pending_file. Such calls are refused here.
  const lone = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?:^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/;
  const wellFormed = (text) =>
    typeof text.isWellFormed === 'function' ? text.isWellFormed() : !lone.test(text);

  const send = (name, kind, payload) =>
    handler.postMessage({ name, kind, payload, origin: location.origin, href: location.href });
  // The native side fails a call with {message}.
  const failureOf = (value) =>
    (value !== null && typeof value === 'object' && typeof value.message === 'string')
      ? value.message : 'call dropped without an answer';
  // A large answer is held natively and taken here slice by slice: each
  // slice crosses in buffers of its own size instead of fresh memory for the
  // whole text.
  const isTicket = (value) => value !== null && typeof value === 'object' &&
    Number.isSafeInteger(value.ticket) && Number.isSafeInteger(value.slices) && value.slices > 0;
  // A few requests stay ahead of the slice in hand, so the native side
  // prepares the next slice while this process receives the last one. Slices
  // are handed out in the order they are asked for.
  const slicesAhead = 3;
  const isLongString = (cut) => Array.isArray(cut) && cut.length === 2 &&
    cut.every((units) => Number.isSafeInteger(units) && units >= 0);
  const takeSlices = async ({ ticket, slices, longString }) => {
    // The page takes the long string out of the text (see its helper).
    const parts = isLongString(longString) ? ['#' + longString[0] + ',' + longString[1] + '\n'] : [];
    const asked = [];
    const ask = () => {
      if (asked.length >= slices) return;
      const part = send('', 'slice', String(ticket));
      part.catch(() => {});  // a failure is reported once, by the await below
      asked.push(part);
    };
    for (let i = 0; i < slicesAhead; i++) ask();
    for (let i = 0; i < slices; i++) {
      const part = await asked[i];
      asked[i] = undefined;
      if (typeof part !== 'string') throw new Error(failureOf(part));
      parts.push(part);
      ask();
    }
    return parts.join('');
  };

  window.addEventListener('ondrel-bridge:call', (event) => {
    const request = event.detail;
    if (typeof request !== 'string') return;
    const end = request.indexOf('\n');
    if (end < 0) return;
    let header;
    try {
      header = JSON.parse(request.slice(0, end));
    } catch (error) {
      return;
    }
    if (!Array.isArray(header) || header.length !== 3) return;
    const [id, name, kind] = header;
    if (!Number.isSafeInteger(id) || typeof name !== 'string' || (kind !== 'json' && kind !== 'bytes'))
      return;
    const payload = request.slice(end + 1);
    if (!wellFormed(name) || !wellFormed(payload)) {
      answer(id, { message: 'invalid page call' });
      return;
    }
    send(name, kind, payload)
      .then((value) => {
        if (typeof value === 'string') return value;
        if (isTicket(value)) return takeSlices(value);
        return { message: failureOf(value) };
      }, (error) => ({ message: messageOf(error) }))
      .then((detail) => answer(id, detail), (error) => answer(id, { message: messageOf(error) }));
  });
})();
)JS";

}  // namespace ondrel::shell::gtk
