// Isolated world, top frame, document start: takes the call events, stamps each
// call with this document's location.origin and location.href, sends it to the
// native side and dispatches the answer. Strings cross worlds without a copy.
// {{handler}} is the back end's message handler, taken once at document start: its
// postMessage(message) is the send call, which sends one message object to the
// native side and returns a promise of the answer. {{receiver}} is the name (a
// string literal) of the function through which a web-process extension hands
// this world a large answer.
(() => {
  'use strict';
  const handler = {{handler}};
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

  // The native side hands this world its window's key after each new
  // document; the engine gives windows a page opens these same scripts, but
  // never a key, so their calls are refused. The key may come before or after
  // this script runs; calls wait for it a little while.
  let key = typeof globalThis.__ondrelWindowKey === 'string' ? globalThis.__ondrelWindowKey : null;
  let keyArrived = () => {};
  const keyReady = key !== null ? Promise.resolve() : new Promise((resolve) => {
    keyArrived = resolve;
    setTimeout(resolve, 5000);
  });
  Object.defineProperty(globalThis, '__ondrelWindowKey', {
    set(value) {
      if (key === null && typeof value === 'string') key = value;
      keyArrived();
    },
    get() { return undefined; },
  });
  const post = (name, kind, payload, ticket, inString) => handler.postMessage(
    { name, kind, payload, ticket, inString, origin: location.origin, href: location.href, key: key ?? '' });
  const send = (name, kind, payload, ticket = '', inString = false) =>
    key !== null ? post(name, kind, payload, ticket, inString)
      : keyReady.then(() => post(name, kind, payload, ticket, inString));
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

  // Long arguments go in parts: the native side reads each message's strings
  // on its main thread in one go, about a second per 200 MB, but a part in a
  // few milliseconds. "upload" gets a ticket for the call, each "part" adds to
  // it, and "end" adds the last part and is answered as the call. A part
  // never ends between the two halves of a surrogate pair. The arguments are
  // pieces [text, inString]: the contents of a long string the page left out
  // of its JSON text go as parts "in a string", which the native side escapes.
  const partUnits = 1 << 20;
  const partsAhead = 3;
  const partsOf = (parts, [text, inString]) => {
    for (let start = 0; start < text.length;) {
      let end = Math.min(start + partUnits, text.length);
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xD800 && last <= 0xDBFF) end--;
      parts.push([text.slice(start, end), inString]);
      start = end;
    }
    return parts;
  };
  const sendInParts = async (name, kind, pieces) => {
    const ticket = await send(name, 'upload', kind);
    if (typeof ticket !== 'string') return ticket;
    const parts = pieces.reduce(partsOf, []);
    const last = parts.pop();
    // A part is answered with 'null', a refused one with {message}.
    const sent = [];
    const refusal = async () => {
      const taken = await sent.shift();
      return taken === 'null' ? null : taken;
    };
    for (const [part, inString] of parts) {
      const request = send(name, 'part', part, ticket, inString);
      request.catch(() => {});  // a failure is reported once, by the await
      sent.push(request);
      const refused = sent.length > partsAhead ? await refusal() : null;
      if (refused !== null) return refused;
    }
    while (sent.length > 0) {
      const refused = await refusal();
      if (refused !== null) return refused;
    }
    return send(name, 'end', last[0], ticket, last[1]);
  };
  const sendCall = (name, kind, payload) =>
    payload.length > partUnits ? sendInParts(name, kind, [[payload, false]]) : send(name, kind, payload);

  // A large answer may instead come in shared memory: the web process's
  // extension hands this world's receiver its long string in parts, then the
  // rest of the text, under its ticket, and the call is answered with
  // {ticket, shared: true}. Either may come first. Parts are only taken while
  // calls are in flight, and what nobody claimed is dropped once none are
  // left, so nothing meant for an earlier document is kept.
  const sharedAnswers = new Map();  // ticket -> {long, head, tail, done, waiting}
  let callsInFlight = 0;
  const sharedAnswer = (ticket) => {
    let entry = sharedAnswers.get(ticket);
    if (entry === undefined) {
      entry = { long: '', head: '', tail: '', done: false, waiting: null };
      sharedAnswers.set(ticket, entry);
    }
    return entry;
  };
  Object.defineProperty(globalThis, {{receiver}}, {
    value: (ticket, kind, text, tail) => {
      if (callsInFlight === 0 || !Number.isSafeInteger(ticket) || typeof text !== 'string') return false;
      const entry = sharedAnswer(ticket);
      if (entry.done) return false;
      if (kind === 'part') {
        // A rope: the parts are not copied into one string here.
        entry.long += text;
        return true;
      }
      if (kind !== 'end' || typeof tail !== 'string') return false;
      [entry.head, entry.tail, entry.done] = [text, tail, true];
      if (entry.waiting !== null) {
        sharedAnswers.delete(ticket);
        entry.waiting(entry);
      }
      return true;
    },
  });
  // Counts the call that `start` sends, from before it is sent.
  const inFlight = (start) => {
    callsInFlight++;
    const ended = () => {
      if (--callsInFlight === 0) sharedAnswers.clear();
    };
    try {
      return start().finally(ended);
    } catch (error) {
      ended();
      throw error;
    }
  };
  const isShared = (value) => value !== null && typeof value === 'object' &&
    Number.isSafeInteger(value.ticket) && value.shared === true;
  const takeShared = (ticket) => {
    const entry = sharedAnswer(ticket);
    if (entry.done) {
      sharedAnswers.delete(ticket);
      return Promise.resolve(entry);
    }
    return new Promise((resolve) => { entry.waiting = resolve; });
  };
  // Without a long string the whole text came as its parts.
  const hasLong = ({ head, tail }) => head !== '' || tail !== '';
  const sharedText = async (ticket) => {
    const entry = await takeShared(ticket);
    return hasLong(entry) ? entry.head + entry.long + entry.tail : entry.long;
  };
  // The answer of call `id` for the page helper: the long string goes first,
  // on an event of its own, then the rest of the text with where the long
  // string belongs in it, '#at\n' + rest. So neither side copies the long
  // string into one piece with the rest.
  const answerShared = async (id, ticket) => {
    const entry = await takeShared(ticket);
    if (!hasLong(entry)) return entry.long;
    window.dispatchEvent(new CustomEvent('ondrel-bridge:long:' + id, { detail: entry.long }));
    return '#' + entry.head.length + '\n' + entry.head + entry.tail;
  };

  // What the native side answered, as text: large answers come in shared
  // memory or in slices.
  const receive = (value) => {
    if (typeof value === 'string') return value;
    if (isShared(value)) return sharedText(value.ticket);
    if (isTicket(value)) return takeSlices(value);
    throw new Error(failureOf(value));
  };

  // Files dropped from another program reach the page without their contents
  // (a limit of the engine). The page's drop event waits while the files the
  // user dropped are read, then comes again with them as File objects; one the
  // page does not cancel hands them to the app instead. Other drops, and drops
  // that already carry files, pass untouched.
  const filesOf = (text) => {
    const json = text[0] === '#' ? text.slice(text.indexOf('\n') + 1) : text;
    return JSON.parse(json).map((file) => {
      const binary = atob(file.base64);
      const bytes = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
      return new File([bytes], file.name, { type: file.type, lastModified: file.lastModified });
    });
  };
  window.addEventListener('drop', (event) => {
    const transfer = event.dataTransfer;
    if (!event.isTrusted || !transfer || transfer.files.length > 0 ||
        !Array.from(transfer.types).includes('text/uri-list'))
      return;
    event.stopImmediatePropagation();
    event.preventDefault();
    const { target, clientX, clientY, screenX, screenY, ctrlKey, shiftKey, altKey, metaKey } = event;
    inFlight(() => send('', 'drop', '').then(receive)).then((text) => {
      const files = filesOf(text);
      const dropped = new DataTransfer();
      for (const file of files) dropped.items.add(file);
      const taken = !target.dispatchEvent(new DragEvent('drop', {
        bubbles: true, cancelable: true, composed: true, dataTransfer: dropped,
        clientX, clientY, screenX, screenY, ctrlKey, shiftKey, altKey, metaKey,
      }));
      // A page that takes no drops: the documents go to the app, as "open with".
      if (!taken && files.length > 0) return send('', 'drop-unclaimed', '');
    }).catch(() => {});
  }, true);

  // An image copied in another program reaches the page's paste event with
  // nothing in it (a limit of the engine). Such a paste waits while the image
  // is taken from the clipboard, then comes again with it as a file
  // "image.png"; a page that does not cancel it gets the engine's own paste.
  // Pastes the engine can read (text, HTML) pass untouched.
  let passNextPaste = false;
  window.addEventListener('paste', (event) => {
    const data = event.clipboardData;
    if (passNextPaste) {
      passNextPaste = false;
      return;
    }
    if (!event.isTrusted || !data || data.types.length > 0) return;
    event.stopImmediatePropagation();
    event.preventDefault();
    const target = event.target;
    inFlight(() => send('', 'paste', '').then(receive)).then((text) => {
      const files = filesOf(text);
      if (files.length === 0) return;
      const pasted = new DataTransfer();
      for (const file of files) pasted.items.add(file);
      const again = new ClipboardEvent('paste', {
        bubbles: true, cancelable: true, composed: true, clipboardData: pasted,
      });
      if (!target.dispatchEvent(again)) return;
      passNextPaste = true;
      return send('', 'paste-default', '');
    }).catch(() => {});
  }, true);

  // The long string of the call that comes next (see the page helper).
  let longArgument = null;
  window.addEventListener('ondrel-bridge:long-argument', (event) => {
    longArgument = typeof event.detail === 'string' ? event.detail : null;
  });
  // The arguments as pieces [text, inString], or null when they are not
  // well-formed. A long string with a lone surrogate is written into the JSON
  // text here, escaped as the page's own JSON.stringify escapes it, so the
  // call gets the answer it would get written whole.
  const piecesOf = (payload, long, at) => {
    if (!wellFormed(payload)) return null;
    if (long === null) return [[payload, false]];
    const [head, tail] = [payload.slice(0, at), payload.slice(at)];
    if (!wellFormed(long)) return [[head + JSON.stringify(long).slice(1, -1) + tail, false]];
    return [[head, false], [long, true], [tail, false]];
  };
  const sendPieces = (name, kind, pieces) =>
    pieces.length === 1 ? sendCall(name, kind, pieces[0][0]) : sendInParts(name, kind, pieces);

  window.addEventListener('ondrel-bridge:call', (event) => {
    const request = event.detail;
    const long = longArgument;
    longArgument = null;
    if (typeof request !== 'string') return;
    const end = request.indexOf('\n');
    if (end < 0) return;
    let header;
    try {
      header = JSON.parse(request.slice(0, end));
    } catch (error) {
      return;
    }
    // [id, name, kind], or with the long string's place [id, name, 'json', at].
    const withLong = Array.isArray(header) && header.length === 4 && long !== null;
    if (!Array.isArray(header) || (header.length !== 3 && !withLong)) return;
    const [id, name, kind, at] = header;
    if (!Number.isSafeInteger(id) || typeof name !== 'string' || (kind !== 'json' && kind !== 'bytes'))
      return;
    const payload = request.slice(end + 1);
    if (withLong && !(kind === 'json' && Number.isSafeInteger(at) && at >= 0 && at <= payload.length))
      return;
    const pieces = wellFormed(name) ? piecesOf(payload, withLong ? long : null, at) : null;
    if (pieces === null) {
      answer(id, { message: 'invalid page call' });
      return;
    }
    inFlight(() => sendPieces(name, kind, pieces)
      .then((value) => {
        if (typeof value === 'string') return value;
        if (isShared(value)) return answerShared(id, value.ticket);
        if (isTicket(value)) return takeSlices(value);
        return { message: failureOf(value) };
      }, (error) => ({ message: messageOf(error) })))
      .then((detail) => answer(id, detail), (error) => answer(id, { message: messageOf(error) }));
  });
})();
