// Saving the open document through the host: one save at a time, edits made meanwhile saved right after, and the
// autosave a moment after the last edit. A read-only document (the host took the right to save away) is never sent.
//
// The save state shows three ways (the unsaved dot, the status line, the host's own header) and has one source: a host
// that tells the page its state (showHostState) is the one shown, the page telling it of each first edit since a save
// began; a page without such a host shows its own.
const AUTOSAVE_DELAY_MS = 2000;
const READ_ONLY_TEXT = 'Read only: these minutes can’t be saved from here now.';
const UNSAVED_TEXT = 'Unsaved changes';
const UNSAVED_STATES = ['unsaved', 'saving', 'failed'];

export class Saving {
  // `page` holds the view, the document and its record, the host and the status line.
  constructor(page) {
    this.page = page;
    this.autosave = true;
    this.savedDoc = null;
    this.running = null; // the running save's promise
    this.again = false;
    this.timer = 0;
    this.readOnly = false;
    this.shown = null; // the host's save state, once it has told one: { state, text }
    this.told = false; // the host knows of an edit since the last save began
    this.packing = false; // a save is being packed, not yet with the host
    this.tellAfterPacking = false;
  }

  // The host's save state: "clean", "unsaved", "saving", "saved" or "failed" (with the failure's text).
  showHostState(value) {
    const state = value && typeof value.state === 'string' ? value.state : 'clean';
    const text = value && typeof value.text === 'string' ? value.text : '';
    this.shown = { state, text };
    if (this.readOnly) this.page.setStatus(READ_ONLY_TEXT);
    else if (state === 'unsaved') this.page.setStatus(UNSAVED_TEXT);
    else if (state === 'saving') this.page.setStatus('Saving…');
    else if (state === 'saved') this.page.setStatus(`Saved at ${clockTime()}`);
    else if (state === 'failed') this.page.setStatus(text ? `Couldn’t save: ${text}` : 'Not saved.', 'error');
    else this.page.setStatus('');
    this.page.refreshControls();
  }

  // Whether the dot says the document has changes not saved.
  unsavedShown() {
    return this.shown ? UNSAVED_STATES.includes(this.shown.state) : this.dirty();
  }

  // A save line of the page's own, shown only while no host tells the state.
  say(text, kind = '') {
    if (!this.shown) this.page.setStatus(text, kind);
  }

  // Tells the host of the first edit since a save began. An edit made while a save is packed is told once that save
  // is with the host, which counts it as made after it.
  tellEdited() {
    if (this.told) return;
    if (this.packing) {
      this.tellAfterPacking = true;
      return;
    }
    this.told = true;
    const host = this.page.host;
    if (host && typeof host.documentEdited === 'function') Promise.resolve(host.documentEdited()).catch(() => {});
  }

  // No save leaves from now on; what is typed stays on the page to be copied.
  setReadOnly(on) {
    this.readOnly = !!on;
    if (!this.readOnly) return;
    clearTimeout(this.timer);
    this.again = false;
    this.page.setStatus(READ_ONLY_TEXT);
  }

  markSaved(doc) {
    this.savedDoc = doc;
  }

  dirty() {
    const view = this.page.view;
    if (!view) return false;
    const doc = view.state.doc;
    return doc !== this.savedDoc && !doc.eq(this.savedDoc);
  }

  // An edit: saved a moment later when autosave is on, else flagged.
  edited() {
    if (this.readOnly) return;
    this.say(this.autosave ? '' : UNSAVED_TEXT);
    this.tellEdited();
    if (this.autosave) {
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.save(), AUTOSAVE_DELAY_MS);
    }
  }

  // Saves the open document to its path. Resolves true when the document is saved.
  save() {
    clearTimeout(this.timer);
    if (this.readOnly) {
      this.page.setStatus(READ_ONLY_TEXT);
      return Promise.resolve(false);
    }
    if (!this.page.view || !this.page.record) return Promise.resolve(false);
    if (this.running) {
      this.again = true;
      return this.running;
    }
    this.running = this.saveNow().finally(() => {
      this.running = null;
      if (this.again && !this.readOnly) {
        this.again = false;
        if (this.dirty()) this.save();
      }
    });
    return this.running;
  }

  async saveNow() {
    const page = this.page;
    if (!page.host) return false;
    const doc = page.view.state.doc;
    const docx = page.docx;
    const record = page.record;
    this.say('Saving…');
    this.told = false;
    this.packing = true;
    let reply;
    try {
      let sending;
      try {
        const bytes = await docx.save(doc);
        // Made read-only while the document was being packed.
        if (this.readOnly) return false;
        sending = page.host.saveDocx(record.path, bytes);
      } finally {
        this.packing = false;
        if (this.tellAfterPacking) {
          this.tellAfterPacking = false;
          this.tellEdited();
        }
      }
      reply = await sending;
    } catch (e) {
      this.say(`Couldn’t save: ${e.message}`, 'error');
      return false;
    }
    // Another document was opened meanwhile.
    if (page.record !== record) return false;
    if (!reply || reply.ok !== true) {
      const why = reply && typeof reply.error === 'string' && reply.error ? reply.error : null;
      this.say(why ? `Couldn’t save: ${why}` : 'Not saved.', why ? 'error' : '');
      return false;
    }
    if (typeof reply.path === 'string' && reply.path && reply.path !== record.path) {
      record.path = reply.path;
      record.name = reply.path.split(/[\\/]/).pop() || record.name;
      page.ribbon.docName.textContent = record.name;
    }
    this.savedDoc = doc;
    this.say(this.dirty() ? UNSAVED_TEXT : `Saved at ${clockTime()}`);
    page.refreshControls();
    return true;
  }
}

// 24-hour, as every other time in the app.
function clockTime() {
  return new Date().toLocaleTimeString([], { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
}
