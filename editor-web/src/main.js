// Entry of the editor page: the page object the desktop host drives, then the page itself once the DOM is there.
import { EditorPage } from './page.js';

let page = null;
let meeting = null;
let readOnly = false;
let saveState = null;

window.pelmarDocs = {
  // "save", "zoom-100" (and "zoom-in", "zoom-out", "undo", "redo", "assistant"); false for anything else.
  run(command) {
    return page ? page.run(String(command)) : false;
  },
  dirty() {
    return page ? page.dirty() : false;
  },
  markdown() {
    return page ? page.markdown() : '';
  },
  // The host took the right to save away (or gave it back): nothing is saved while it is on.
  setReadOnly(on) {
    readOnly = !!on;
    if (page) page.setReadOnly(readOnly);
  },
  // The host's save state ({ state, text }), which the unsaved dot and the status line show.
  showSaveState(value) {
    saveState = value || null;
    if (page) page.saving.showHostState(saveState);
  },
  // Moves the keyboard into the page: "ribbon" or "document".
  focus(part) {
    if (page) page.focusPart(String(part));
  },
  agent: {
    setMeeting(value) {
      meeting = value || null;
      if (page) page.assistant.setMeeting(meeting);
    },
  },
};
window.__pelmarDelta = window.__pelmarDelta || (() => {});

if (typeof document !== 'undefined') {
  const boot = () => {
    page = new EditorPage(document.getElementById('app') || document.body);
    if (meeting) page.assistant.setMeeting(meeting);
    if (readOnly) page.setReadOnly(true);
    if (saveState) page.saving.showHostState(saveState);
    page.start();
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot);
  else boot();
}
