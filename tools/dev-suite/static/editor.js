"use strict";
// An editor that keeps its own history, as web office editors do: it takes
// every keydown and beforeinput itself, calls preventDefault and changes its
// own model, so the engine never edits the text nor records an undo step.
// One input is one step. Tests read window.suiteEditor.
(() => {
  const view = document.getElementById("editor");
  const state = { text: "", start: 0, end: 0 };
  const undoStack = [];
  const redoStack = [];
  const log = []; // "edit", "undo", "redo", oldest first

  function offsetOf(node, offset) {
    if (node === view) return offset === 0 ? 0 : state.text.length;
    return view.contains(node) ? offset : null;
  }

  function readSelection() {
    const selection = getSelection();
    if (!selection.rangeCount) return;
    const anchor = offsetOf(selection.anchorNode, selection.anchorOffset);
    const focus = offsetOf(selection.focusNode, selection.focusOffset);
    if (anchor === null || focus === null) return;
    state.start = Math.min(anchor, focus);
    state.end = Math.max(anchor, focus);
  }

  // The range an input acts on: the engine's target range when it names one
  // (a spelling correction, a word deletion), else the selection.
  function targetOf(event) {
    const ranges = event.getTargetRanges ? event.getTargetRanges() : [];
    if (ranges.length) {
      const start = offsetOf(ranges[0].startContainer, ranges[0].startOffset);
      const end = offsetOf(ranges[0].endContainer, ranges[0].endOffset);
      if (start !== null && end !== null) return { start, end };
    }
    return { start: state.start, end: state.end };
  }

  function render() {
    view.textContent = state.text;
    if (document.activeElement === view) {
      const node = view.firstChild;
      if (node) getSelection().setBaseAndExtent(node, state.start, node, state.end);
      else getSelection().collapse(view, 0);
    }
    document.getElementById("undo-depth").textContent = undoStack.length;
    document.getElementById("redo-depth").textContent = redoStack.length;
  }

  function note(action) {
    log.push(action);
    const item = document.createElement("li");
    item.textContent = { edit: "입력", undo: "실행 취소", redo: "다시 실행" }[action];
    const list = document.getElementById("editor-log");
    list.prepend(item);
    while (list.children.length > 8) list.lastChild.remove();
  }

  function replace(start, end, text) {
    undoStack.push({ ...state });
    redoStack.length = 0;
    state.text = state.text.slice(0, start) + text + state.text.slice(end);
    state.start = state.end = start + text.length;
    note("edit");
    render();
  }

  function step(from, to, action) {
    if (!from.length) return;
    to.push({ ...state });
    Object.assign(state, from.pop());
    note(action);
    render();
  }
  const undo = () => step(undoStack, redoStack, "undo");
  const redo = () => step(redoStack, undoStack, "redo");

  view.addEventListener("keydown", (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key === "z") {
      event.preventDefault();
      if (event.shiftKey) redo();
      else undo();
    } else if (key === "y" && !event.shiftKey) {
      event.preventDefault();
      redo();
    }
  });

  view.addEventListener("beforeinput", (event) => {
    if (!event.cancelable) return; // composition: taken in by the input handler
    event.preventDefault();
    readSelection();
    const type = event.inputType;
    if (type === "historyUndo") return undo();
    if (type === "historyRedo") return redo();
    let { start, end } = targetOf(event);
    if (type.startsWith("insert")) {
      const text =
        type === "insertParagraph" || type === "insertLineBreak"
          ? "\n"
          : event.data ?? event.dataTransfer?.getData("text/plain") ?? "";
      return replace(start, end, text);
    }
    if (type.startsWith("delete")) {
      if (start === end && type === "deleteContentBackward") start = Math.max(0, start - 1);
      if (start === end && type === "deleteContentForward") end = Math.min(state.text.length, end + 1);
      if (start !== end) replace(start, end, "");
    }
  });

  // What the engine changed without asking (an input method's composition).
  view.addEventListener("input", (event) => {
    if (event.isComposing || view.textContent === state.text) return;
    undoStack.push({ ...state });
    redoStack.length = 0;
    state.text = view.textContent;
    readSelection();
    note("edit");
  });

  window.suiteEditor = {
    text: () => state.text,
    log: () => log.slice(),
    undoDepth: () => undoStack.length,
    redoDepth: () => redoStack.length,
    // Focuses the editor with the caret at the end.
    focusEnd() {
      view.focus();
      state.start = state.end = state.text.length;
      render();
    },
  };
  render();
})();
