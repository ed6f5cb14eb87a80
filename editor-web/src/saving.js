// Saving the open document through the host: one save at a time, edits made meanwhile saved right after, and the
// autosave a moment after the last edit. A read-only document (the host took the right to save away) is never sent.
const AUTOSAVE_DELAY_MS = 2000;
const READ_ONLY_TEXT = 'Read only: these minutes can’t be saved from here now.';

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
    this.page.setStatus(this.autosave ? '' : 'Unsaved changes');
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
    page.setStatus('Saving…');
    let reply;
    try {
      const bytes = await docx.save(doc);
      // Made read-only while the document was being packed.
      if (this.readOnly) return false;
      reply = await page.host.saveDocx(record.path, bytes);
    } catch (e) {
      page.setStatus(`Couldn’t save: ${e.message}`, 'error');
      return false;
    }
    // Another document was opened meanwhile.
    if (page.record !== record) return false;
    if (!reply || reply.ok !== true) {
      const why = reply && typeof reply.error === 'string' && reply.error ? reply.error : null;
      page.setStatus(why ? `Couldn’t save: ${why}` : 'Not saved.', why ? 'error' : '');
      return false;
    }
    if (typeof reply.path === 'string' && reply.path && reply.path !== record.path) {
      record.path = reply.path;
      record.name = reply.path.split(/[\\/]/).pop() || record.name;
      page.ribbon.docName.textContent = record.name;
    }
    this.savedDoc = doc;
    // 24-hour, as every other time in the app.
    const time = new Date().toLocaleTimeString([], { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
    page.setStatus(this.dirty() ? 'Unsaved changes' : `Saved at ${time}`);
    page.refreshControls();
    return true;
  }
}
