// The demo dashboard: shows "ondrel:menu" events and calls the page commands by hand.
"use strict";

const $ = (id) => document.getElementById(id);
const time = () => new Date().toTimeString().slice(0, 8);

function append(listId, className, text) {
  const item = document.createElement("li");
  item.className = className;
  item.textContent = `[${time()}] ${text}`;
  $(listId).prepend(item);
}

// Menu events: the listener is added as soon as this script runs.
window.addEventListener("ondrel:menu", (event) => {
  $("menu-empty").hidden = true;
  append("menu-events", "event", `ondrel:menu → ${JSON.stringify(event.detail)}`);
});

// UTF-8 text → Base64, in chunks so large texts do not overflow the argument list.
function textToBase64(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

// A short, readable form of an answer: an OpenedFile shows its size and a preview.
function describe(value) {
  if (value && typeof value === "object" && typeof value.base64 === "string") {
    const head = value.base64.slice(0, 4096);
    let preview = "";
    try {
      const bytes = Uint8Array.from(atob(head.slice(0, head.length - (head.length % 4))), (c) =>
        c.charCodeAt(0),
      );
      preview = new TextDecoder("utf-8").decode(bytes).slice(0, 200);
    } catch (e) {
      preview = "(미리보기 없음)";
    }
    return `OpenedFile { name: ${JSON.stringify(value.name)}, size: ${value.size}, base64: ${value.base64.length}자 } 미리보기: ${JSON.stringify(preview)}`;
  }
  return JSON.stringify(value);
}

function argumentsOf(form) {
  const field = (name) => form.elements[name].value;
  switch (form.dataset.command) {
    case "open_local_file":
      return {
        filters: field("filters")
          .split(",")
          .map((s) => s.trim())
          .filter((s) => s !== ""),
      };
    case "read_local_file":
      return { path: field("path") };
    case "save_local_file":
      return { base64Data: textToBase64(field("text")), suggestedName: field("suggestedName") };
    case "set_window_title":
      return { title: field("title") };
    case "open_external":
      return { url: field("url") };
    case "set_session_cookie":
      return { token: field("token") };
    default:
      return {};
  }
}

async function call(form) {
  let name = form.dataset.command;
  let args;
  try {
    args = name ? argumentsOf(form) : JSON.parse(form.elements.args.value);
  } catch (e) {
    append("answers", "rejected", `인수가 올바른 JSON이 아닙니다: ${e.message}`);
    return;
  }
  if (!name) name = form.elements.name.value;
  if (!window.__ONDREL__) {
    append("answers", "rejected", `${name}: window.__ONDREL__ 가 없어 호출할 수 없습니다.`);
    return;
  }
  append("answers", "pending", `${name} 호출…`);
  try {
    const value = await window.__ONDREL__.invoke(name, args);
    append("answers", "resolved", `${name} → 응답: ${describe(value)}`);
    if (name === "take_pending_file" && typeof value === "string") {
      document.querySelector('[data-command="read_local_file"] [name="path"]').value = value;
    }
  } catch (e) {
    append("answers", "rejected", `${name} → 거부: ${typeof e === "string" ? e : String(e)}`);
  }
}

for (const form of document.querySelectorAll("form")) {
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    call(form);
  });
}

$("origin").textContent = location.origin;
$("cookie").textContent = document.cookie || "(없음)";
const bridge = $("bridge");
if (window.__ONDREL__ && typeof window.__ONDREL__.invoke === "function") {
  bridge.textContent = "window.__ONDREL__ 연결됨: 명령을 호출할 수 있습니다.";
  bridge.classList.add("ok");
} else {
  bridge.textContent =
    "window.__ONDREL__ 가 없습니다: 이 페이지는 Ondrel 앱 밖에서 열렸거나, 앱이 이 출처를 허용하지 않습니다.";
  bridge.classList.add("missing");
}
