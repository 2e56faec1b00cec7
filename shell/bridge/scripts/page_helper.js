// Page world, top frame, document start: defines window.__ONDREL__.invoke(name, args).
// A call leaves as the DOM event "ondrel-bridge:call" on window, whose detail is one
// string: a JSON header [id, name, kind], a line feed, then the arguments as JSON text
// (kind "json") or their bytes in Base64 (kind "bytes"). The first string of the
// arguments over 1 Mi code units is not written into the JSON text: it goes just
// before, as the detail of the event "ondrel-bridge:long-argument", and the header
// is [id, name, "json", at], where `at` is where its contents belong in the text
// (between the two quotation marks left there). The answer comes back as the
// event "ondrel-bridge:answer:<id>": a string detail is the JSON text to resolve with,
// an object detail {message} rejects.
// Captures the built-ins it uses at document start, so page scripts that run later
// and replace them cannot break the helper.
(() => {
  'use strict';
  const target = window;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const unlisten = EventTarget.prototype.removeEventListener;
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
  const lastIndexOf = String.prototype.lastIndexOf;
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

  // Stands in for a long string, in the arguments and in answers.
  const marker = 'ondrel-bridge:long-string';
  const quotedMarker = '"' + marker + '"';
  const longUnits = 1 << 20;
  const asJson = (text) => {
    if (typeof text !== 'string') throw new TypeError('the arguments cannot be written as JSON');
    return text;
  };
  // [kind, text] or, with a long string taken out, ['json', rest, long, at].
  // Writing a long string into JSON text would copy it on the page's thread,
  // and flatten it first when the page built it by concatenation (1.7 s for
  // 200 MB here, the page frozen meanwhile), so the marker takes its place.
  // Should the marker turn up elsewhere too, the text is written whole.
  const encode = (args) => {
    if (args === undefined) return ['json', '{}'];
    if (args instanceof AB) return ['bytes', base64(new U8(args))];
    if (isView(args)) return ['bytes', base64(new U8(args.buffer, args.byteOffset, args.byteLength))];
    let long = null;
    const text = asJson(stringify(args, (key, value) => {
      if (long !== null || typeof value !== 'string' || value.length <= longUnits) return value;
      long = value;
      return marker;
    }));
    if (long === null) return ['json', text];
    const at = invokeOn(indexOf, text, quotedMarker);
    if (at !== invokeOn(lastIndexOf, text, quotedMarker)) return ['json', asJson(stringify(args))];
    return ['json', invokeOn(sliceOf, text, 0, at + 1) + invokeOn(sliceOf, text, at + 1 + marker.length),
            long, at + 1];
  };

  const messageOf = (error) =>
    (error !== null && typeof error === 'object' && typeof error.message === 'string') ? error.message : toString(error);

  // A large answer may arrive as '#before,after\n' + its JSON text, where one
  // long string lies between the first `before` and the last `after` code
  // units; that string is taken as a substring, which shares the text's
  // memory. Or the long string arrives first, on the event
  // "ondrel-bridge:long:<id>", and the answer is '#at\n' + the JSON text
  // without it, where it belongs at `at`. Either way only the rest is parsed,
  // with a marker in the long string's place. Should the marker turn up
  // anywhere else, the whole text is parsed instead.
  const parseAround = (rest, at, long, whole) => {
    if (!(isSafeInteger(at) && at > 0 && rest[at - 1] === '"' && rest[at] === '"'))
      return parse(whole());
    let found = 0;
    const value = parse(invokeOn(sliceOf, rest, 0, at) + marker + invokeOn(sliceOf, rest, at), (key, v) => {
      if (v !== marker) return v;
      found++;
      return long;
    });
    return found === 1 ? value : parse(whole());
  };
  const parseAnswer = (detail, long) => {
    if (detail[0] !== '#') return parse(detail);
    const line = invokeOn(indexOf, detail, '\n');
    const head = invokeOn(sliceOf, detail, 1, line);
    const text = invokeOn(sliceOf, detail, line + 1);
    if (typeof long === 'string') {
      const at = +head;
      return parseAround(text, at, long,
        () => invokeOn(sliceOf, text, 0, at) + long + invokeOn(sliceOf, text, at));
    }
    const comma = invokeOn(indexOf, head, ',');
    const before = +invokeOn(sliceOf, head, 0, comma);
    const end = text.length - invokeOn(sliceOf, head, comma + 1);
    if (!(comma > 0 && isSafeInteger(before) && isSafeInteger(end) && before <= end)) return parse(text);
    const rest = invokeOn(sliceOf, text, 0, before) + invokeOn(sliceOf, text, end);
    return parseAround(rest, before, invokeOn(sliceOf, text, before, end), () => text);
  };

  const invoke = (name, args) => new PromiseCtor((resolve, reject) => {
    let kind, payload, longArgument, at;
    try {
      [kind, payload, longArgument, at] = encode(args);
    } catch (error) {
      reject(messageOf(error));
      return;
    }
    const id = ++lastId;
    let long = null;
    const takeLong = (event) => { long = event.detail; };
    invokeOn(listen, target, 'ondrel-bridge:long:' + id, takeLong, { once: true });
    invokeOn(listen, target, 'ondrel-bridge:answer:' + id, (event) => {
      invokeOn(unlisten, target, 'ondrel-bridge:long:' + id, takeLong);
      const detail = event.detail;
      if (typeof detail !== 'string') {
        reject(detail !== null && typeof detail === 'object' && typeof detail.message === 'string'
          ? detail.message : 'invalid answer');
        return;
      }
      let value;
      try {
        value = parseAnswer(detail, long);
      } catch (error) {
        reject(messageOf(error));
        return;
      }
      resolve(value);
    }, { once: true });
    const nameText = toString(name);
    let header = [id, nameText, kind];
    if (longArgument !== undefined) {
      header = [id, nameText, kind, at];
      invokeOn(dispatch, target, new Custom('ondrel-bridge:long-argument', { detail: longArgument }));
    }
    const request = stringify(header) + '\n' + payload;
    invokeOn(dispatch, target, new Custom('ondrel-bridge:call', { detail: request }));
  });

  Object.defineProperty(window, '__ONDREL__', {
    value: Object.freeze({ invoke }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
