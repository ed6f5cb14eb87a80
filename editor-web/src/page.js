// The editor page: ribbon, paper sheet, status line and the assistant panel around a ProseMirror surface.
import { EditorState, Plugin, PluginKey, TextSelection } from 'prosemirror-state';
import { EditorView, Decoration, DecorationSet } from 'prosemirror-view';
import { Fragment, Slice } from 'prosemirror-model';
import { history, undo, redo, undoDepth, redoDepth } from 'prosemirror-history';
import { keymap } from 'prosemirror-keymap';
import { baseKeymap, toggleMark, chainCommands, exitCode } from 'prosemirror-commands';
import { schema, renderContext } from './schema.js';
import { openDocx } from './docx.js';
import { Look } from './look.js';
import { desktop, modelHandler, fetchBytes, openWebLink, isWebLink } from './bridge.js';
import { Assistant } from './assistant.js';
import { findAll } from './textsearch.js';

const ZOOMS = [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2];
const AUTOSAVE_DELAY_MS = 2000;

function h(tag, attrs = {}, ...children) {
  const el = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v === null || v === undefined || v === false) continue;
    if (k.startsWith('on')) el.addEventListener(k.slice(2), v);
    else if (k === 'className') el.className = v;
    else el.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children.flat()) if (c !== null && c !== undefined) el.append(c);
  return el;
}

const ICONS = {
  undo: 'M9 14 4 9l5-5M4 9h11a5 5 0 0 1 0 10h-3',
  redo: 'm15 14 5-5-5-5M20 9H9a5 5 0 0 0 0 10h3',
  save: 'M5 3h11l3 3v15H5zM8 3v6h8V3M8 21v-7h8v7',
  bullets: 'M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01',
  numbers: 'M10 6h10M10 12h10M10 18h10M4 4h1v4M4 10.5h2l-2 3h2M4 16h2v4H4M4 18h2',
  outdent: 'M21 6H11M21 12H11M21 18H3M7 8l-4 4 4 4',
  indent: 'M21 6H11M21 12H11M21 18H3M3 8l4 4-4 4',
  left: 'M3 6h18M3 12h12M3 18h16',
  center: 'M3 6h18M6 12h12M4 18h16',
  right: 'M3 6h18M9 12h12M5 18h16',
  justify: 'M3 6h18M3 12h18M3 18h18',
  table: 'M3 4h18v16H3zM3 10h18M3 15h18M9 4v16M15 4v16',
  rowAdd: 'M3 4h18v10H3zM3 9h18M12 17v5M9.5 19.5h5',
  breakLine: 'M20 5v6a3 3 0 0 1-3 3H5M9 10l-4 4 4 4',
  zoomIn: 'M11 4a7 7 0 1 1 0 14 7 7 0 0 1 0-14zM21 21l-5-5M8 11h6M11 8v6',
  zoomOut: 'M11 4a7 7 0 1 1 0 14 7 7 0 0 1 0-14zM21 21l-5-5M8 11h6',
  assistant: 'M12 3l1.8 4.2L18 9l-4.2 1.8L12 15l-1.8-4.2L6 9l4.2-1.8zM18 15l.9 2.1L21 18l-2.1.9L18 21l-.9-2.1L15 18l2.1-.9z',
};

function icon(name) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('class', 'icon');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
  path.setAttribute('d', ICONS[name]);
  svg.append(path);
  return svg;
}

const markersKey = new PluginKey('listMarkers');
const findKey = new PluginKey('find');

// Matches of the find bar's text, drawn as decorations; `current` is the one selected.
function findPlugin() {
  const draw = (doc, matches, current) => DecorationSet.create(doc, matches.map((m, i) =>
    Decoration.inline(m.from, m.to, { class: i === current ? 'find-match find-current' : 'find-match' })));
  return new Plugin({
    key: findKey,
    state: {
      init: () => ({ query: '', matches: [], current: -1, decos: DecorationSet.empty }),
      apply(tr, old) {
        const meta = tr.getMeta(findKey);
        if (!meta && !tr.docChanged) return old;
        const query = meta && meta.query !== undefined ? meta.query : old.query;
        const matches = findAll(tr.doc, query, { limit: 2000 });
        let current = meta && meta.current !== undefined ? meta.current : old.current;
        if (!matches.length) current = -1;
        else current = ((current < 0 ? 0 : current) + matches.length) % matches.length;
        return { query, matches, current, decos: draw(tr.doc, matches, current) };
      },
    },
    props: { decorations: (state) => findKey.getState(state).decos },
  });
}

export class EditorPage {
  constructor(root) {
    this.root = root;
    this.host = desktop();
    this.docx = null;
    this.look = null;
    this.record = null;
    this.view = null;
    this.savedDoc = null;
    this.saving = null; // the running save's promise
    this.saveAgain = false;
    this.autosave = true;
    this.autosaveTimer = 0;
    this.zoom = 1; // the zoom shown
    this.wantedZoom = 1; // the zoom last chosen; a narrower column shows less until it has room again
    this.pageWidth = 0;
    this.imageUrls = new Map();
    this.opening = Promise.resolve();
    this.build();
    this.assistant = new Assistant(this, this.assistantPane, modelHandler(), this.host);
    this.installRenderContext();
    this.refreshControls();
  }

  // ---- layout ----

  build() {
    const button = (name, label, action, extra = {}) => h('button', {
      type: 'button', className: `rb${extra.wide ? ' rb-wide' : ''}`, title: label, 'aria-label': label, 'data-cmd': name,
      onmousedown: (e) => e.preventDefault(),
      onclick: () => action(),
    }, icon(extra.icon || name), extra.wide ? h('span', {}, label.replace(/ \(.*\)$/, '')) : null);
    const markButton = (mark, letter, label) => h('button', {
      type: 'button', className: `rb rb-mark rb-${mark}`, title: label, 'aria-label': label, 'data-cmd': mark,
      onmousedown: (e) => e.preventDefault(),
      onclick: () => this.command(toggleMark(schema.marks[mark])),
    }, letter);
    const group = (label, ...items) => h('div', { className: 'rgroup' }, h('div', { className: 'rgroup-items' }, ...items), h('div', { className: 'rgroup-label' }, label));

    this.styleSelect = h('select', { className: 'style-select', title: 'Paragraph style', 'aria-label': 'Paragraph style', onchange: () => this.applyStyle(this.styleSelect.value) });
    this.autosaveInput = h('input', { type: 'checkbox', checked: true, onchange: () => this.setAutosave(this.autosaveInput.checked) });
    this.docName = h('span', { className: 'doc-name' }, 'Minutes');
    this.dirtyDot = h('span', { className: 'dirty-dot', title: 'Unsaved changes' });

    const tabs = ['Home', 'Insert', 'View'];
    this.tabButtons = tabs.map((t) => h('button', { type: 'button', className: 'rtab', 'data-tab': t, onclick: () => this.showTab(t) }, t));
    const home = h('div', { className: 'rpanel', 'data-tab': 'Home' },
      group('History', button('undo', 'Undo (Ctrl+Z)', () => this.command(undo)), button('redo', 'Redo (Ctrl+Y)', () => this.command(redo))),
      group('Style', this.styleSelect),
      group('Font', markButton('bold', 'B', 'Bold (Ctrl+B)'), markButton('italic', 'I', 'Italic (Ctrl+I)'), markButton('underline', 'U', 'Underline (Ctrl+U)')),
      group('Paragraph',
        button('bullets', 'Bulleted list', () => this.toggleList('bullet')),
        button('numbers', 'Numbered list', () => this.toggleList('decimal')),
        button('outdent', 'Decrease indent (Shift+Tab)', () => this.shiftLevel(-1)),
        button('indent', 'Increase indent (Tab)', () => this.shiftLevel(1)),
        h('span', { className: 'rsep' }),
        button('left', 'Align left', () => this.align('left')),
        button('center', 'Center', () => this.align('center')),
        button('right', 'Align right', () => this.align('right')),
        button('justify', 'Justify', () => this.align('both'))),
      group('Document', button('save', 'Save (Ctrl+S)', () => this.save(), { wide: true })));
    const insert = h('div', { className: 'rpanel', 'data-tab': 'Insert', hidden: true },
      group('Tables', button('table', 'Table', () => this.insertTable(), { wide: true }), button('rowAdd', 'Add row below', () => this.addRow(), { wide: true })),
      group('Text', button('breakLine', 'Line break (Shift+Enter)', () => this.command(insertBreak), { wide: true })));
    this.zoomLabel = h('span', { className: 'zoom-label' }, '100%');
    const view = h('div', { className: 'rpanel', 'data-tab': 'View', hidden: true },
      group('Zoom', button('zoomOut', 'Zoom out', () => this.stepZoom(-1)), h('button', { type: 'button', className: 'rb rb-text', title: 'Zoom to 100%', onclick: () => this.setZoom(1) }, this.zoomLabel), button('zoomIn', 'Zoom in', () => this.stepZoom(1))),
      group('Panels', button('assistant', 'Assistant', () => this.assistant.toggle(), { wide: true })));
    this.panels = [home, insert, view];

    const ribbonTabs = h('div', { className: 'ribbon-tabs ribbon-tabs-mac' },
      h('div', { className: 'rtabs' }, ...this.tabButtons),
      h('div', { className: 'doc-title' }, this.docName, this.dirtyDot),
      h('div', { className: 'rtab-tools' },
        h('button', { type: 'button', className: 'assistant-toggle', title: 'Show or hide the assistant', onclick: () => this.assistant.toggle() }, icon('assistant'), h('span', {}, 'Assistant')),
        h('label', { className: 'autosave-toggle', title: 'Save changes automatically' }, h('span', {}, 'AutoSave'), this.autosaveInput, h('span', { className: 'switch' }))));
    this.ribbon = h('div', { className: 'ribbon' }, ...this.panels);

    this.headerBox = h('div', { className: 'page-header' });
    this.footerBox = h('div', { className: 'page-footer' });
    this.mount = h('div', { className: 'page-body' });
    this.sheet = h('div', { className: 'page' }, this.headerBox, this.mount, this.footerBox);
    this.zoomer = h('div', { className: 'zoomer' }, this.sheet);
    this.cover = h('div', { className: 'doc-cover' });
    this.scroll = h('div', { className: 'editor-scroll doc-scroll' }, this.zoomer, this.cover);
    this.assistantPane = h('aside', { className: 'assistant', hidden: true });
    this.buildFind();

    this.openedLine = h('span', { className: 'opened' }, '');
    this.statusLine = h('span', { className: 'status-msg' }, '');
    this.countLine = h('span', { className: 'count' }, '');
    const status = h('footer', { className: 'statusbar' }, this.openedLine, this.statusLine, h('span', { className: 'grow' }), this.countLine,
      h('span', { className: 'zoom-status' }, button('zoomOut', 'Zoom out', () => this.stepZoom(-1)), h('span', { className: 'zoom-value' }, '100%'), button('zoomIn', 'Zoom in', () => this.stepZoom(1))));
    this.zoomValue = status.querySelector('.zoom-value');

    this.showCover('Waiting for the document…');
    this.root.append(h('header', { className: 'chrome' }, ribbonTabs, this.ribbon),
      h('main', { className: 'workspace' }, h('div', { className: 'doc-area' }, this.scroll, this.findBar), this.assistantPane), status);
    this.showTab('Home');

    // A column narrowed by the assistant or the window shrinks the page to fit rather than scroll sideways.
    if (typeof ResizeObserver === 'function') new ResizeObserver(() => this.refit()).observe(this.scroll, { box: 'border-box' });

    this.scroll.addEventListener('wheel', (e) => {
      if (!e.ctrlKey) return;
      e.preventDefault();
      this.stepZoom(e.deltaY < 0 ? 1 : -1);
    }, { passive: false });
    window.addEventListener('keydown', (e) => {
      if ((e.ctrlKey || e.metaKey) && e.key === 's') {
        e.preventDefault();
        this.save();
      } else if ((e.ctrlKey || e.metaKey) && (e.key === 'f' || e.key === 'h')) {
        e.preventDefault();
        this.openFind(e.key === 'h');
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

  // The panel over the empty page: waiting for a document, or why it couldn't be opened.
  showCover(title, detail) {
    this.cover.textContent = '';
    this.cover.classList.toggle('failed', !!detail);
    if (!detail) this.cover.append(h('div', { className: 'spinner' }));
    this.cover.append(h('div', { className: 'cover-title' }, title));
    if (detail) this.cover.append(h('div', { className: 'cover-detail' }, detail));
    this.cover.hidden = false;
  }

  showTab(name) {
    for (const b of this.tabButtons) b.classList.toggle('active', b.dataset.tab === name);
    for (const p of this.panels) p.hidden = p.dataset.tab !== name;
  }

  installRenderContext() {
    renderContext.paragraphStyle = (attrs) => (this.look ? this.look.paragraph(attrs) : null);
    renderContext.runStyle = (xml) => (this.look ? this.look.run(xml) : '');
    renderContext.imageUrl = (path) => this.imageUrls.get(path) || null;
  }

  // ---- status ----

  setStatus(text, kind = '') {
    this.statusLine.textContent = text;
    this.statusLine.className = `status-msg${kind ? ` ${kind}` : ''}`;
  }

  refreshControls() {
    const state = this.view && this.view.state;
    const enabled = !!state;
    for (const b of this.root.querySelectorAll('.ribbon button, .style-select')) b.disabled = !enabled;
    if (!state) return;
    this.root.querySelector('[data-cmd="undo"]').disabled = undoDepth(state) === 0;
    this.root.querySelector('[data-cmd="redo"]').disabled = redoDepth(state) === 0;
    for (const mark of ['bold', 'italic', 'underline']) {
      this.root.querySelector(`[data-cmd="${mark}"]`).classList.toggle('on', this.markActive(schema.marks[mark]));
    }
    const para = this.currentParagraph();
    if (para) {
      const id = para.node.attrs.style || this.docx.defaultStyle || '';
      if (![...this.styleSelect.options].some((o) => o.value === id)) {
        const st = this.docx.styles.get(id);
        this.styleSelect.append(h('option', { value: id }, st ? st.name : id));
      }
      this.styleSelect.value = id;
      const list = this.docx.listOf(para.node.attrs);
      this.root.querySelector('[data-cmd="bullets"]').classList.toggle('on', !!list && list.format === 'bullet');
      this.root.querySelector('[data-cmd="numbers"]').classList.toggle('on', !!list && list.format !== 'bullet');
      const align = para.node.attrs.align || 'left';
      for (const a of ['left', 'center', 'right', 'justify']) {
        this.root.querySelector(`[data-cmd="${a}"]`).classList.toggle('on', (a === 'justify' ? 'both' : a) === align);
      }
    }
    this.dirtyDot.classList.toggle('on', this.dirty());
    if (this.countedDoc !== state.doc) {
      this.countedDoc = state.doc;
      const words = state.doc.textBetween(0, state.doc.content.size, ' ', ' ').split(/\s+/).filter(Boolean).length;
      this.countLine.textContent = `${words} ${words === 1 ? 'word' : 'words'}`;
    }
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
    if (this.view && this.dirty()) {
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
  }

  async show(docx, record) {
    this.docx = docx;
    this.look = new Look(docx);
    this.record = record;
    await this.loadImages(docx);
    this.layoutPage(docx);
    const state = EditorState.create({ doc: docx.doc, plugins: this.plugins() });
    this.savedDoc = state.doc;
    if (this.view) {
      this.view.updateState(state);
    } else {
      this.view = new EditorView(this.mount, {
        state,
        dispatchTransaction: (tr) => this.dispatch(tr),
        handleDOMEvents: {
          click: (view, event) => this.clickLink(event),
        },
        attributes: { spellcheck: 'true', class: 'doc', 'aria-label': 'Document' },
        transformPasted: (slice) => this.pastedHeadings(slice),
      });
    }
    this.fillStyles();
    this.docName.textContent = record.name;
    document.title = record.name;
    this.openedLine.textContent = `Opened ${record.name}`;
    this.setStatus('');
    this.cover.hidden = true;
    this.scroll.scrollTop = 0;
    this.refreshControls();
    this.view.focus();
    this.assistant.documentChanged();
  }

  async loadImages(docx) {
    for (const url of this.imageUrls.values()) URL.revokeObjectURL(url);
    this.imageUrls.clear();
    const paths = new Set(docx.images);
    this.sections = {};
    for (const which of ['header', 'footer']) {
      const path = docx.page[`${which}Path`];
      const content = path ? await docx.sectionPartContent(path) : null;
      this.sections[which] = content;
      for (const p of content || []) for (const img of p.images) paths.add(img);
    }
    for (const path of paths) {
      const bytes = await docx.partBytes(path);
      if (!bytes) continue;
      const ext = path.split('.').pop().toLowerCase();
      const type = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', svg: 'image/svg+xml', webp: 'image/webp' }[ext];
      if (!type) continue;
      const url = URL.createObjectURL(new Blob([bytes], { type }));
      // An image the engine can't draw is left out rather than shown as a broken picture.
      try {
        const img = new Image();
        img.src = url;
        await img.decode();
        this.imageUrls.set(path, url);
      } catch {
        URL.revokeObjectURL(url);
      }
    }
  }

  layoutPage(docx) {
    const p = docx.page;
    const top = Math.max(24, p.header);
    const bottom = Math.max(24, p.footer);
    this.sheet.setAttribute('style', `${this.look.baseCss()}; width: ${p.width}px; min-height: ${p.height}px; ` +
      `padding: ${top}px ${p.right}px ${bottom}px ${p.left}px`);
    this.pageWidth = p.width;
    this.refit();
    this.mount.style.minHeight = `${Math.max(200, p.height - p.top - p.bottom)}px`;
    this.headerBox.style.minHeight = `${Math.max(0, p.top - top)}px`;
    this.footerBox.style.minHeight = `${Math.max(0, p.bottom - bottom)}px`;
    const fill = (box, paragraphs) => {
      box.textContent = '';
      for (const para of paragraphs || []) {
        const line = h('div', { className: 'section-line', style: `text-align: ${para.align === 'center' ? 'center' : para.align === 'right' || para.align === 'end' ? 'right' : 'left'}` });
        for (const img of para.images) {
          const url = this.imageUrls.get(img);
          if (url) line.append(h('img', { src: url, alt: '' }));
        }
        if (para.text.trim()) line.append(h('span', {}, para.text));
        if (line.childNodes.length) box.append(line);
      }
    };
    fill(this.headerBox, this.sections.header);
    fill(this.footerBox, this.sections.footer);
  }

  fillStyles() {
    this.styleSelect.textContent = '';
    const styles = this.docx.paragraphStyles();
    // Headings first in their order, then the rest by name.
    styles.sort((a, b) => (a.level || 99) - (b.level || 99) || a.name.localeCompare(b.name));
    const nice = (name) => name.replace(/^heading (\d)$/i, 'Heading $1').replace(/^\w/, (c) => c.toUpperCase());
    if (!styles.length) {
      this.styleSelect.append(h('option', { value: '' }, 'Normal'));
      for (let i = 1; i <= 3; i++) this.styleSelect.append(h('option', { value: `Heading${i}` }, `Heading ${i}`));
      return;
    }
    for (const st of styles) this.styleSelect.append(h('option', { value: st.id }, nice(st.name)));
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
        'Shift-Enter': insertBreak,
        'Mod-Alt-0': () => page.styleShortcut(0),
        'Mod-Alt-1': () => page.styleShortcut(1),
        'Mod-Alt-2': () => page.styleShortcut(2),
        'Mod-Alt-3': () => page.styleShortcut(3),
        Enter: (state, dispatch) => page.enter(state, dispatch),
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
    const state = this.view.state.apply(tr);
    this.view.updateState(state);
    if (tr.docChanged) this.changed();
    this.refreshControls();
  }

  changed() {
    this.setStatus(this.autosave ? '' : 'Unsaved changes');
    if (this.autosave) {
      clearTimeout(this.autosaveTimer);
      this.autosaveTimer = setTimeout(() => this.save(), AUTOSAVE_DELAY_MS);
    }
    this.assistant.documentChanged();
  }

  clickLink(event) {
    const a = event.target.closest && event.target.closest('a');
    if (!a) return false;
    event.preventDefault();
    if ((event.ctrlKey || event.metaKey) && isWebLink(a.getAttribute('href'))) openWebLink(a.getAttribute('href'));
    return true;
  }

  // Headings pasted from elsewhere take this document's own heading styles.
  pastedHeadings(slice) {
    if (!this.docx) return slice;
    const styles = this.docx.paragraphStyles();
    const map = (fragment) => {
      const out = [];
      fragment.forEach((node) => {
        let next = node;
        const m = node.type === schema.nodes.paragraph && /^Heading([1-6])$/.exec(node.attrs.style || '');
        if (m && !this.docx.styles.has(node.attrs.style)) {
          const level = Number(m[1]);
          const own = styles.find((st) => st.level === level && /heading/i.test(st.name)) || styles.find((st) => st.level === level);
          next = node.type.create({ ...node.attrs, style: own ? own.id : null }, node.content, node.marks);
        } else if (node.childCount && !node.isTextblock) {
          next = node.copy(map(node.content));
        }
        out.push(next);
      });
      return Fragment.fromArray(out);
    };
    return new Slice(map(slice.content), slice.openStart, slice.openEnd);
  }

  // ---- editing commands ----

  command(cmd) {
    if (!this.view) return false;
    const done = cmd(this.view.state, (tr) => this.dispatch(tr), this.view);
    this.view.focus();
    return done;
  }

  markActive(type) {
    const { from, $from, to, empty } = this.view.state.selection;
    if (empty) return !!type.isInSet(this.view.state.storedMarks || $from.marks());
    return this.view.state.doc.rangeHasMark(from, to, type);
  }

  currentParagraph() {
    const { $from } = this.view.state.selection;
    for (let d = $from.depth; d > 0; d--) {
      const node = $from.node(d);
      if (node.type === schema.nodes.paragraph) return { node, pos: $from.before(d) };
    }
    return null;
  }

  // Every paragraph the selection touches.
  selectedParagraphs(state = this.view.state) {
    const { from, to } = state.selection;
    const out = [];
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (node.type === schema.nodes.paragraph) {
        out.push({ node, pos });
        return false;
      }
      return true;
    });
    return out;
  }

  updateParagraphs(change) {
    if (!this.view) return;
    const tr = this.view.state.tr;
    for (const { node, pos } of this.selectedParagraphs()) {
      const attrs = change(node.attrs);
      if (attrs) tr.setNodeMarkup(pos, null, { ...node.attrs, ...attrs });
    }
    if (tr.docChanged) this.dispatch(tr);
    this.view.focus();
  }

  applyStyle(id) {
    this.updateParagraphs(() => ({ style: id && id !== this.docx.defaultStyle ? id : null }));
  }

  // Ctrl+Alt+1-3 make the paragraph a heading of that level, Ctrl+Alt+0 plain text.
  styleShortcut(level) {
    if (!this.docx) return false;
    const style = level ? this.docx.paragraphStyles().find((st) => st.level === level && /heading/i.test(st.name)) : null;
    this.applyStyle(style ? style.id : level ? `Heading${level}` : null);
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
    const paragraphs = this.selectedParagraphs();
    const inKind = (attrs) => {
      const list = this.docx.listOf(attrs);
      return list && (kind === 'bullet') === (list.format === 'bullet');
    };
    const all = paragraphs.length && paragraphs.every(({ node }) => inKind(node.attrs));
    this.updateParagraphs((attrs) => (all ? this.withoutList(attrs) : { numId, ilvl: this.docx.listOf(attrs) ? attrs.ilvl : 0 }));
  }

  // A paragraph taken out of its list; numbering that comes from its style is switched off with numId 0.
  withoutList(attrs) {
    const fromStyle = this.docx.listOf({ ...attrs, numId: null });
    return { numId: fromStyle ? '0' : null, ilvl: 0 };
  }

  shiftLevel(delta) {
    this.updateParagraphs((attrs) => {
      const list = this.docx.listOf(attrs);
      if (!list) return null;
      return { numId: list.numId, ilvl: Math.max(0, Math.min(8, list.ilvl + delta)) };
    });
  }

  enter(state, dispatch) {
    const { $from, empty } = state.selection;
    if (!empty || $from.parent.type !== schema.nodes.paragraph) return false;
    const para = $from.parent;
    const list = this.docx && this.docx.listOf(para.attrs);
    if (list && para.content.size === 0) {
      // Enter in an empty list item ends the list.
      if (dispatch) dispatch(state.tr.setNodeMarkup($from.before(), null, { ...para.attrs, ...this.withoutList(para.attrs) }));
      return true;
    }
    const atEnd = $from.parentOffset === para.content.size;
    const heading = this.docx && this.docx.headingLevel(para.attrs.style);
    // The new paragraph keeps its paragraph's properties (lists go on), except after a heading at its end.
    const attrs = atEnd && heading ? { style: null, numId: null, ilvl: 0, align: null, pPr: null, pAttrs: null } : para.attrs;
    if (dispatch) {
      const tr = state.tr;
      tr.split($from.pos, 1, [{ type: schema.nodes.paragraph, attrs }]);
      // A section break stays with the section's last paragraph: the second half.
      const first = this.docx ? this.docx.pPrWithout(para.attrs.pPr, 'sectPr') : para.attrs.pPr;
      if (first !== para.attrs.pPr) tr.setNodeMarkup($from.before(), null, { ...para.attrs, pPr: first });
      const marks = state.storedMarks || $from.marks();
      if (marks.length) tr.setStoredMarks(marks);
      dispatch(tr.scrollIntoView());
    }
    return true;
  }

  tab(state, dispatch, delta) {
    const para = state.selection.$from.parent;
    if (this.moveCell(state, dispatch, delta)) return true;
    if (this.docx && para.type === schema.nodes.paragraph && this.docx.listOf(para.attrs)) {
      if (dispatch) this.shiftLevel(delta);
      return true;
    }
    if (delta < 0) return true;
    if (dispatch) dispatch(state.tr.insertText('\t').scrollIntoView());
    return true;
  }

  // Tab and Shift+Tab in a table go to the next or previous cell; Tab in the last cell adds a row.
  moveCell(state, dispatch, delta) {
    const { $from } = state.selection;
    let depth = $from.depth;
    while (depth > 0 && $from.node(depth).type !== schema.nodes.table_cell) depth--;
    if (!depth) return false;
    const tableDepth = depth - 2;
    const table = $from.node(tableDepth);
    const tableStart = $from.start(tableDepth);
    const cells = [];
    table.descendants((node, pos) => {
      if (node.type === schema.nodes.table_cell) {
        cells.push(tableStart + pos);
        return false;
      }
      return true;
    });
    const index = cells.indexOf($from.before(depth));
    const next = index + delta;
    if (next < 0) return true;
    if (next >= cells.length) {
      if (dispatch) this.addRow();
      return true;
    }
    if (dispatch) {
      const tr = state.tr.setSelection(TextSelection.near(state.doc.resolve(cells[next] + 1)));
      dispatch(tr.scrollIntoView());
    }
    return true;
  }

  insertTable() {
    if (!this.view) return;
    const cell = () => schema.nodes.table_cell.create(null, schema.nodes.paragraph.create());
    const row = () => schema.nodes.table_row.create(null, [cell(), cell(), cell()]);
    // Its properties and grid are written when it is saved.
    const table = schema.nodes.table.create(null, [row(), row()]);
    const state = this.view.state;
    const para = this.currentParagraph();
    const at = para ? para.pos + para.node.nodeSize : state.selection.to;
    const tr = state.tr.insert(at, [table, schema.nodes.paragraph.create()]);
    tr.setSelection(TextSelection.near(tr.doc.resolve(at + 3)));
    this.dispatch(tr.scrollIntoView());
    this.view.focus();
  }

  addRow() {
    if (!this.view) return;
    const { $from } = this.view.state.selection;
    for (let d = $from.depth; d > 0; d--) {
      if ($from.node(d).type !== schema.nodes.table_row) continue;
      const row = $from.node(d);
      const cells = [];
      row.forEach((c) => cells.push(schema.nodes.table_cell.create({ ...c.attrs }, schema.nodes.paragraph.create())));
      const at = $from.after(d);
      const tr = this.view.state.tr.insert(at, schema.nodes.table_row.create({ trPre: row.attrs.trPre }, cells));
      tr.setSelection(TextSelection.near(tr.doc.resolve(at + 3)));
      this.dispatch(tr.scrollIntoView());
      this.view.focus();
      return;
    }
    this.setStatus('Put the cursor in a table row first.');
  }

  // ---- find and replace ----

  buildFind() {
    const key = (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        this.closeFind();
      } else if (e.key === 'Enter' && e.target === this.findInput) {
        e.preventDefault();
        this.findStep(e.shiftKey ? -1 : 1);
      } else if (e.key === 'Enter' && e.target === this.replaceInput) {
        e.preventDefault();
        this.replaceOne();
      }
    };
    this.findInput = h('input', { type: 'text', className: 'find-input', placeholder: 'Find', 'aria-label': 'Find', oninput: () => this.findQuery(this.findInput.value), onkeydown: key });
    this.replaceInput = h('input', { type: 'text', className: 'find-input', placeholder: 'Replace with', 'aria-label': 'Replace with', onkeydown: key });
    this.findCount = h('span', { className: 'find-count' }, '');
    const small = (label, title, action) => h('button', { type: 'button', className: 'find-button', title, onmousedown: (e) => e.preventDefault(), onclick: action }, label);
    this.replaceRow = h('div', { className: 'find-row' }, this.replaceInput,
      small('Replace', 'Replace this match', () => this.replaceOne()), small('All', 'Replace every match', () => this.replaceAll()));
    this.findBar = h('div', { className: 'find-bar', hidden: true },
      h('div', { className: 'find-row' }, this.findInput, this.findCount,
        small('↑', 'Previous (Shift+Enter)', () => this.findStep(-1)), small('↓', 'Next (Enter)', () => this.findStep(1)),
        small('⇄', 'Replace (Ctrl+H)', () => { this.replaceRow.hidden = !this.replaceRow.hidden; }),
        small('×', 'Close (Esc)', () => this.closeFind())),
      this.replaceRow);
  }

  openFind(replace) {
    if (!this.view) return;
    this.findBar.hidden = false;
    this.replaceRow.hidden = !replace;
    const { from, to, empty } = this.view.state.selection;
    if (!empty && to - from < 100) this.findInput.value = this.view.state.doc.textBetween(from, to, ' ');
    this.findInput.focus();
    this.findInput.select();
    this.findQuery(this.findInput.value);
  }

  closeFind() {
    this.findBar.hidden = true;
    if (this.view) {
      this.view.dispatch(this.view.state.tr.setMeta(findKey, { query: '' }));
      this.view.focus();
    }
  }

  findState() {
    return this.view ? findKey.getState(this.view.state) : null;
  }

  findQuery(query) {
    if (!this.view) return;
    this.view.dispatch(this.view.state.tr.setMeta(findKey, { query, current: 0 }));
    this.showMatch();
  }

  findStep(delta) {
    const st = this.findState();
    if (!st || !st.matches.length) return;
    this.view.dispatch(this.view.state.tr.setMeta(findKey, { current: st.current + delta }));
    this.showMatch();
  }

  showMatch() {
    const st = this.findState();
    this.findCount.textContent = st.query ? (st.matches.length ? `${st.current + 1} of ${st.matches.length}` : 'No results') : '';
    const m = st.matches[st.current];
    if (!m) return;
    const tr = this.view.state.tr.setSelection(TextSelection.create(this.view.state.doc, m.from, m.to)).scrollIntoView();
    this.view.dispatch(tr);
  }

  replaceOne() {
    const st = this.findState();
    const m = st && st.matches[st.current];
    if (!m) return;
    const tr = this.view.state.tr.insertText(this.replaceInput.value, m.from, m.to);
    this.dispatch(tr);
    this.showMatch();
  }

  replaceAll() {
    const st = this.findState();
    if (!st || !st.matches.length) return;
    const tr = this.view.state.tr;
    // From the end, so earlier positions stay valid.
    for (const m of [...st.matches].reverse()) tr.insertText(this.replaceInput.value, m.from, m.to);
    const count = st.matches.length;
    this.dispatch(tr);
    this.findCount.textContent = `Replaced ${count}`;
  }

  // ---- zoom ----

  setZoom(z) {
    this.wantedZoom = Math.max(ZOOMS[0], Math.min(ZOOMS[ZOOMS.length - 1], z));
    this.showZoom(this.wantedZoom);
  }

  // The chosen zoom, or less while the page at that zoom is wider than its column (never below the least zoom).
  refit() {
    // Measured with room kept for a vertical scroll bar, so one coming or going does not change the fit.
    const room = this.scroll.offsetWidth - 16;
    if (!this.pageWidth || room <= 0) return;
    const gutter = 48; // the zoomer's padding either side of the page
    const fit = Math.floor((room / (this.pageWidth + gutter)) * 100) / 100;
    this.showZoom(Math.max(ZOOMS[0], Math.min(this.wantedZoom, fit)));
  }

  showZoom(z) {
    this.zoom = z;
    this.zoomer.style.zoom = String(this.zoom);
    const text = `${Math.round(this.zoom * 100)}%`;
    this.zoomLabel.textContent = text;
    this.zoomValue.textContent = text;
  }

  stepZoom(dir) {
    const i = ZOOMS.findIndex((z) => z >= this.zoom - 0.001);
    const next = dir > 0 ? ZOOMS[Math.min(ZOOMS.length - 1, (ZOOMS[i] > this.zoom + 0.001 ? i : i + 1))] : ZOOMS[Math.max(0, i - 1)];
    this.setZoom(next);
  }

  // ---- saving ----

  setAutosave(on) {
    this.autosave = on;
    this.autosaveInput.checked = on;
    if (on && this.dirty()) this.changed();
  }

  dirty() {
    if (!this.view) return false;
    const doc = this.view.state.doc;
    return doc !== this.savedDoc && !doc.eq(this.savedDoc);
  }

  // Saves the open document to its path through the host. Resolves true when the document is saved.
  save() {
    clearTimeout(this.autosaveTimer);
    if (!this.view || !this.record) return Promise.resolve(false);
    if (this.saving) {
      // One save at a time; edits made meanwhile are saved right after.
      this.saveAgain = true;
      return this.saving;
    }
    this.saving = this.saveNow().finally(() => {
      this.saving = null;
      if (this.saveAgain) {
        this.saveAgain = false;
        if (this.dirty()) this.save();
      }
    });
    return this.saving;
  }

  async saveNow() {
    if (!this.host) return false;
    const doc = this.view.state.doc;
    const docx = this.docx;
    const record = this.record;
    this.setStatus('Saving…');
    let reply;
    try {
      const bytes = await docx.save(doc);
      reply = await this.host.saveDocx(record.path, bytes);
    } catch (e) {
      this.setStatus(`Couldn’t save: ${e.message}`, 'error');
      return false;
    }
    if (this.record !== record) return false;
    if (!reply || reply.ok !== true) {
      const why = reply && typeof reply.error === 'string' && reply.error ? reply.error : null;
      this.setStatus(why ? `Couldn’t save: ${why}` : 'Not saved.', why ? 'error' : '');
      return false;
    }
    if (typeof reply.path === 'string' && reply.path && reply.path !== record.path) {
      record.path = reply.path;
      record.name = reply.path.split(/[\\/]/).pop() || record.name;
      this.docName.textContent = record.name;
    }
    this.savedDoc = doc;
    // 24-hour, as every other time in the app.
    const time = new Date().toLocaleTimeString([], { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
    this.setStatus(this.dirty() ? 'Unsaved changes' : `Saved at ${time}`);
    this.refreshControls();
    return true;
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
        this.setZoom(1);
        return true;
      case 'zoom-in':
        this.stepZoom(1);
        return true;
      case 'zoom-out':
        this.stepZoom(-1);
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

export const insertBreak = chainCommands(exitCode, (state, dispatch) => {
  if (dispatch) dispatch(state.tr.replaceSelectionWith(schema.nodes.hard_break.create()).scrollIntoView());
  return true;
});
