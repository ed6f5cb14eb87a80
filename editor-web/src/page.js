// The editor page: ribbon, paper sheet, status line and the assistant panel around a ProseMirror surface. The page
// opens the documents the host sends and ties its parts together; each part lives in its own module.
import { EditorState, Plugin, PluginKey } from 'prosemirror-state';
import { EditorView, Decoration, DecorationSet } from 'prosemirror-view';
import { history, undo, redo } from 'prosemirror-history';
import { keymap } from 'prosemirror-keymap';
import { baseKeymap, toggleMark } from 'prosemirror-commands';
import { schema, renderContext } from './schema.js';
import { openDocx } from './docx.js';
import { Look } from './look.js';
import { desktop, modelHandler, fetchBytes, openWebLink, isWebLink } from './bridge.js';
import { Assistant } from './assistant.js';
import { h } from './dom.js';
import { Ribbon } from './ribbon.js';
import { StatusBar } from './statusbar.js';
import { Sheet } from './sheet.js';
import { Zoom } from './zoom.js';
import { FindBar, findPlugin } from './findbar.js';
import { Saving } from './saving.js';
import * as paragraphs from './paragraphs.js';
import * as tables from './tables.js';

const markersKey = new PluginKey('listMarkers');

export class EditorPage {
  constructor(root) {
    this.root = root;
    this.host = desktop();
    this.docx = null;
    this.look = null;
    this.record = null;
    this.view = null;
    this.opening = Promise.resolve();
    this.saving = new Saving(this);
    this.build();
    this.assistant = new Assistant(this, this.assistantPane, modelHandler(), this.host);
    this.installRenderContext();
    this.refreshControls();
  }

  // ---- layout ----

  build() {
    this.ribbon = new Ribbon(this);
    this.sheet = new Sheet();
    this.zoomer = h('div', { className: 'zoomer' }, this.sheet.element);
    this.cover = h('div', { className: 'doc-cover' });
    this.scroll = h('div', { className: 'editor-scroll doc-scroll' }, this.zoomer, this.cover);
    this.assistantPane = h('aside', { className: 'assistant', hidden: true });
    this.find = new FindBar(this);
    this.status = new StatusBar(this);
    this.zoom = new Zoom(this.zoomer, this.scroll, [this.ribbon.zoomLabel, this.status.zoomValue]);

    this.showCover('Waiting for the document…');
    this.chrome = h('header', { className: 'chrome' }, this.ribbon.tabRow, this.ribbon.element);
    this.root.append(this.chrome,
      h('main', { className: 'workspace' }, h('div', { className: 'doc-area' }, this.scroll, this.find.element), this.assistantPane),
      this.status.element);
    this.ribbon.showTab('Home');

    // A column narrowed by the assistant or the window shrinks the page to fit rather than scroll sideways.
    if (typeof ResizeObserver === 'function') new ResizeObserver(() => this.zoom.refit()).observe(this.scroll, { box: 'border-box' });

    this.scroll.addEventListener('wheel', (e) => {
      if (!e.ctrlKey) return;
      e.preventDefault();
      this.zoom.step(e.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    this.listenToWindow();
  }

  listenToWindow() {
    window.addEventListener('keydown', (e) => {
      if (e.key === 'F6' && !e.altKey && !e.metaKey) {
        e.preventDefault();
        this.focusNextPart(!e.shiftKey);
      } else if (e.key === 'Escape' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
        // From the document to the ribbon, and back; anywhere else Esc is its control's own. (The document's own
        // handling marks every Esc as handled, so that mark says nothing here.)
        const part = this.partOf(e.target);
        if (part === 'document' && this.view && this.view.dom.contains(e.target)) {
          e.preventDefault();
          this.focusPart('ribbon');
        } else if (part === 'ribbon') {
          e.preventDefault();
          this.focusPart('document');
        }
      } else if ((e.ctrlKey || e.metaKey) && e.key === 's') {
        e.preventDefault();
        this.save();
      } else if ((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'h')) {
        e.preventDefault();
        this.find.open(e.key === 'h');
      }
    });
    // Leaving the page with unsaved edits asks first.
    window.addEventListener('beforeunload', (e) => {
      if (!this.dirty()) return;
      e.preventDefault();
      e.returnValue = '';
    });
    // A file dropped on the page must not replace it.
    for (const type of ['dragover', 'drop']) {
      window.addEventListener(type, (e) => {
        if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
      });
    }
    // Only editable places get a context menu (cut, copy, paste, spelling); the page around them has none.
    window.addEventListener('contextmenu', (e) => {
      if (!e.target.closest || !e.target.closest('.doc, textarea, input')) e.preventDefault();
    });
  }

  // ---- the keyboard's ways between the parts ----

  // The ribbon (its tab row included), or the document with everything else on the page.
  partOf(element) {
    return element && this.chrome.contains(element) ? 'ribbon' : 'document';
  }

  // F6 goes round the host's header, the ribbon and the document; Shift+F6 the other way. With no document open the
  // round is the header and the ribbon.
  focusNextPart(forward) {
    const part = this.partOf(document.activeElement);
    if (forward ? part === 'ribbon' && this.view : part === 'document') {
      this.focusPart(forward ? 'document' : 'ribbon');
      return;
    }
    if (this.host) Promise.resolve(this.host.focusHeader()).catch(() => {});
  }

  // "ribbon": its shown tab; "document": the document where its selection was.
  focusPart(part) {
    if (part === 'ribbon' || !this.view) this.ribbon.activeTab().focus();
    else this.view.focus();
  }

  // The panel over the empty page: waiting for a document, or why it couldn't be opened. Still: while the page waits
  // the app's own cover is over it, and an animation here would be drawn frame after frame for nobody.
  showCover(title, detail) {
    this.cover.textContent = '';
    this.cover.classList.toggle('failed', !!detail);
    this.cover.append(h('div', { className: 'cover-title' }, title));
    if (detail) this.cover.append(h('div', { className: 'cover-detail' }, detail));
    this.cover.hidden = false;
  }

  installRenderContext() {
    renderContext.paragraphStyle = (attrs) => (this.look ? this.look.paragraph(attrs) : null);
    renderContext.runStyle = (xml) => (this.look ? this.look.run(xml) : '');
    renderContext.imageUrl = (path) => this.sheet.imageUrl(path);
  }

  setStatus(text, kind = '') {
    this.status.setMessage(text, kind);
  }

  refreshControls() {
    this.ribbon.refresh();
    if (this.view) this.status.countWords(this.view.state.doc);
  }

  // ---- opening ----

  async start() {
    if (!this.host) {
      this.showCover('Nothing to open', 'This page opens documents from the Boardlyn app.');
      return;
    }
    this.host.onOpenDocx((record) => this.open(record));
    try {
      const pref = await this.host.getAutoSaveDefault();
      if (pref && typeof pref.on === 'boolean') this.setAutosave(pref.on);
    } catch {
      // the host's default is only a preference
    }
    let record = null;
    try {
      record = await this.host.consumePendingOpenDocx();
    } catch (e) {
      this.setStatus(`Couldn’t ask for the document: ${e.message}`, 'error');
    }
    if (record) await this.open(record);
  }

  open(record) {
    // Opens run one after another, so a document that arrives while another is loading replaces it in order.
    this.opening = this.opening.then(() => this.openNow(record)).catch(() => {});
    return this.opening;
  }

  async openNow(record) {
    if (!record || typeof record.dataUrl !== 'string') return;
    const name = typeof record.name === 'string' && record.name ? record.name : 'Document.docx';
    // Read-only edits were never to be saved (the host took the right away): the document the host sends replaces them.
    if (this.view && this.dirty() && !this.saving.readOnly) {
      // Never replace unsaved work silently: save it first, and ask when that fails.
      const ok = await this.save();
      if (!ok && !window.confirm(`Your changes to ${this.record.name} couldn’t be saved. Open ${name} anyway and lose them?`)) {
        this.setStatus(`${name} wasn’t opened, so your changes are still here.`);
        return;
      }
    }
    this.setStatus(`Opening ${name}…`);
    let docx;
    try {
      performance.mark('editor-open-start');
      const bytes = await fetchBytes(record.dataUrl);
      performance.mark('editor-fetched');
      docx = await openDocx(bytes);
      performance.mark('editor-parsed');
    } catch (e) {
      this.setStatus(`Couldn’t open ${name}.`, 'error');
      if (!this.view) this.showCover(`Couldn’t open ${name}`, e.message);
      return;
    }
    await this.show(docx, { ...record, name });
    performance.mark('editor-shown');
    // The host learns which of the records it handed over is on show; a host without the call ignores it.
    Promise.resolve(this.host.documentShown({ dataUrl: record.dataUrl, name })).catch(() => {});
  }

  async show(docx, record) {
    this.docx = docx;
    this.look = new Look(docx);
    this.record = record;
    await this.sheet.loadImages(docx);
    this.sheet.layout(docx, this.look);
    this.zoom.setPageWidth(docx.page.width);
    const state = EditorState.create({ doc: docx.doc, plugins: this.plugins() });
    this.saving.markSaved(state.doc);
    if (this.view) {
      this.view.updateState(state);
    } else {
      this.view = new EditorView(this.sheet.mount, {
        state,
        dispatchTransaction: (tr) => this.dispatch(tr),
        handleDOMEvents: {
          click: (view, event) => this.clickLink(event),
        },
        editable: () => !this.saving.readOnly,
        attributes: { spellcheck: 'true', class: 'doc', 'aria-label': 'Document' },
        transformPasted: (slice) => paragraphs.pastedHeadings(this.docx, slice),
      });
    }
    this.ribbon.fillStyles(docx);
    this.ribbon.docName.textContent = record.name;
    document.title = record.name;
    this.status.setOpened(record.name);
    this.setStatus('');
    this.cover.hidden = true;
    this.scroll.scrollTop = 0;
    this.refreshControls();
    this.view.focus();
    this.assistant.documentChanged();
  }

  plugins() {
    const page = this;
    return [
      history(),
      keymap({
        'Mod-z': undo,
        'Mod-y': redo,
        'Shift-Mod-z': redo,
        'Mod-b': toggleMark(schema.marks.bold),
        'Mod-i': toggleMark(schema.marks.italic),
        'Mod-u': toggleMark(schema.marks.underline),
        'Shift-Enter': paragraphs.insertBreak,
        'Mod-Alt-0': () => page.styleShortcut(0),
        'Mod-Alt-1': () => page.styleShortcut(1),
        'Mod-Alt-2': () => page.styleShortcut(2),
        'Mod-Alt-3': () => page.styleShortcut(3),
        Enter: (state, dispatch) => paragraphs.enter(page.docx, state, dispatch),
        Tab: (state, dispatch) => page.tab(state, dispatch, 1),
        'Shift-Tab': (state, dispatch) => page.tab(state, dispatch, -1),
      }),
      keymap(baseKeymap),
      findPlugin(),
      new Plugin({
        key: markersKey,
        state: {
          init: (_, state) => page.markerDecorations(state.doc),
          apply: (tr, old) => (tr.docChanged ? page.markerDecorations(tr.doc) : old),
        },
        props: { decorations: (state) => markersKey.getState(state) },
      }),
    ];
  }

  markerDecorations(doc) {
    if (!this.look) return DecorationSet.empty;
    const decos = this.look.markers(doc).map(({ pos, node, marker, ilvl }) => Decoration.node(pos, pos + node.nodeSize, {
      class: 'list-item',
      'data-marker': marker,
      style: `padding-left: ${28 + ilvl * 24}px`,
    }));
    return DecorationSet.create(doc, decos);
  }

  dispatch(tr) {
    // A read-only document still takes selections (to copy from), never changes.
    if (tr.docChanged && this.saving.readOnly) return;
    const state = this.view.state.apply(tr);
    this.view.updateState(state);
    if (tr.docChanged) this.changed();
    this.refreshControls();
  }

  changed() {
    this.saving.edited();
    this.assistant.documentChanged();
  }

  clickLink(event) {
    const a = event.target.closest && event.target.closest('a');
    if (!a) return false;
    event.preventDefault();
    if ((event.ctrlKey || event.metaKey) && isWebLink(a.getAttribute('href'))) openWebLink(a.getAttribute('href'));
    return true;
  }

  // ---- editing commands ----

  command(cmd) {
    if (!this.view) return false;
    const done = cmd(this.view.state, (tr) => this.dispatch(tr), this.view);
    this.view.focus();
    return done;
  }

  markActive(type) {
    return paragraphs.markActive(this.view.state, type);
  }

  currentParagraph() {
    return paragraphs.currentParagraph(this.view.state);
  }

  updateParagraphs(change, { keepFocus = false } = {}) {
    if (!this.view) return;
    const tr = this.view.state.tr;
    for (const { node, pos } of paragraphs.selectedParagraphs(this.view.state)) {
      const attrs = change(node.attrs);
      // A paragraph already so is left as it is: no edit, so nothing to save.
      if (attrs && Object.keys(attrs).some((key) => node.attrs[key] !== attrs[key])) tr.setNodeMarkup(pos, null, { ...node.attrs, ...attrs });
    }
    if (tr.docChanged) this.dispatch(tr);
    if (!keepFocus) this.view.focus();
  }

  applyStyle(id, options) {
    this.updateParagraphs(() => ({ style: id && id !== this.docx.defaultStyle ? id : null }), options);
  }

  // Ctrl+Alt+1-3 make the paragraph a heading of that level, Ctrl+Alt+0 plain text.
  styleShortcut(level) {
    if (!this.docx) return false;
    this.applyStyle(paragraphs.headingStyleFor(this.docx, level));
    return true;
  }

  align(value) {
    this.updateParagraphs(() => ({ align: value === 'left' ? null : value }));
  }

  toggleList(kind) {
    const numId = this.docx.findList(kind);
    if (!numId) {
      this.setStatus(kind === 'bullet' ? 'This document has no bulleted list style.' : 'This document has no numbered list style.');
      return;
    }
    this.updateParagraphs(paragraphs.listToggle(this.docx, kind, numId, paragraphs.selectedParagraphs(this.view.state)));
  }

  shiftLevel(delta) {
    this.updateParagraphs(paragraphs.levelShift(this.docx, delta));
  }

  // Tab: the next cell in a table, a level in a list, else a tab character.
  tab(state, dispatch, delta) {
    const para = state.selection.$from.parent;
    if (tables.moveCell(state, dispatch, delta, () => this.addRow())) return true;
    if (this.docx && para.type === schema.nodes.paragraph && this.docx.listOf(para.attrs)) {
      if (dispatch) this.shiftLevel(delta);
      return true;
    }
    // Shift+Tab outside a list or a table leaves the document backwards, to the ribbon.
    if (delta < 0) return false;
    if (dispatch) dispatch(state.tr.insertText('\t').scrollIntoView());
    return true;
  }

  insertTable() {
    if (!this.view) return;
    const state = this.view.state;
    const para = this.currentParagraph();
    const at = para ? para.pos + para.node.nodeSize : state.selection.to;
    this.dispatch(tables.insertTable(state, at));
    this.view.focus();
  }

  addRow() {
    if (!this.view) return;
    const tr = tables.addRow(this.view.state);
    if (!tr) {
      this.setStatus('Put the cursor in a table row first.');
      return;
    }
    this.dispatch(tr);
    this.view.focus();
  }

  // ---- saving ----

  setAutosave(on) {
    this.saving.autosave = on;
    this.ribbon.autosaveInput.checked = on;
    if (on && this.dirty()) this.changed();
  }

  dirty() {
    return this.saving.dirty();
  }

  save() {
    return this.saving.save();
  }

  setReadOnly(on) {
    this.saving.setReadOnly(on);
    // Asks the view for `editable` again.
    if (this.view) this.view.setProps({});
  }

  markdown() {
    return this.docx && this.view ? this.docx.markdown(this.view.state.doc) : '';
  }

  run(command) {
    switch (command) {
      case 'save':
        this.save();
        return true;
      case 'zoom-100':
        this.zoom.set(1);
        return true;
      case 'zoom-in':
        this.zoom.step(1);
        return true;
      case 'zoom-out':
        this.zoom.step(-1);
        return true;
      case 'undo':
        return this.command(undo);
      case 'redo':
        return this.command(redo);
      case 'assistant':
        this.assistant.toggle();
        return true;
      default:
        return false;
    }
  }
}
