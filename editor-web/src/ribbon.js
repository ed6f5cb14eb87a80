// The ribbon: the tab row (document name, assistant and autosave switches) over the Home, Insert and View panels,
// and the state of its controls drawn from the editor's.
import { undo, redo, undoDepth, redoDepth } from 'prosemirror-history';
import { toggleMark } from 'prosemirror-commands';
import { schema } from './schema.js';
import { h, icon, ribbonButton as button } from './dom.js';
import { insertBreak } from './paragraphs.js';

export class Ribbon {
  constructor(page) {
    this.page = page;
    const markButton = (mark, letter, label) => h('button', {
      type: 'button', className: `rb rb-mark rb-${mark}`, title: label, 'aria-label': label, 'data-cmd': mark,
      onmousedown: (e) => e.preventDefault(),
      onclick: () => page.command(toggleMark(schema.marks[mark])),
    }, letter);
    const group = (label, ...items) => h('div', { className: 'rgroup' }, h('div', { className: 'rgroup-items' }, ...items), h('div', { className: 'rgroup-label' }, label));

    // From the keyboard the arrows (and a letter) only move the choice: Enter applies it once and leaves the focus on
    // the list, Esc or leaving the list puts back the paragraph's own style. A pick from the open list applies at once:
    // opening it (the mouse, Alt+Down, F4, Space) ends a choice the arrows were moving.
    this.styleSelect = h('select', {
        className : 'style-select',
        title : 'Paragraph style',
        'aria-label' : 'Paragraph style',
        onmousedown : (e) => {
            if (e.button === 0)
                this.putBackStyle();
        },
        onkeydown : (e) => this.styleKey(e),
        onchange : () => {
            if (!this.styleMoving)
                page.applyStyle(this.styleSelect.value);
        },
        onblur : () => this.putBackStyle(),
    });
    this.styleMoving = false;
    this.autosaveInput = h('input', { type: 'checkbox', checked: true, onchange: () => page.setAutosave(this.autosaveInput.checked) });
    this.docName = h('span', { className: 'doc-name' }, 'Minutes');
    // The status line says it in words; the dot is for the eye.
    this.dirtyDot = h('span', { className: 'dirty-dot', title: 'Unsaved changes', 'aria-hidden': 'true' });

    const tabs = ['Home', 'Insert', 'View'];
    this.tabButtons = tabs.map((t) => h('button', { type: 'button', className: 'rtab', role: 'tab', 'aria-selected': 'false', 'data-tab': t, onclick: () => this.showTab(t) }, t));
    const home = h('div', { className: 'rpanel', 'data-tab': 'Home' },
      group('History', button('undo', 'Undo (Ctrl+Z)', () => page.command(undo)), button('redo', 'Redo (Ctrl+Y)', () => page.command(redo))),
      group('Style', this.styleSelect),
      group('Font', markButton('bold', 'B', 'Bold (Ctrl+B)'), markButton('italic', 'I', 'Italic (Ctrl+I)'), markButton('underline', 'U', 'Underline (Ctrl+U)')),
      group('Paragraph',
        button('bullets', 'Bulleted list', () => page.toggleList('bullet')),
        button('numbers', 'Numbered list', () => page.toggleList('decimal')),
        button('outdent', 'Decrease indent (Shift+Tab)', () => page.shiftLevel(-1)),
        button('indent', 'Increase indent (Tab)', () => page.shiftLevel(1)),
        h('span', { className: 'rsep' }),
        button('left', 'Align left', () => page.align('left')),
        button('center', 'Center', () => page.align('center')),
        button('right', 'Align right', () => page.align('right')),
        button('justify', 'Justify', () => page.align('both'))),
      group('Document', button('save', 'Save (Ctrl+S)', () => page.save(), { wide: true })));
    const insert = h('div', { className: 'rpanel', 'data-tab': 'Insert', hidden: true },
      group('Tables', button('table', 'Table', () => page.insertTable(), { wide: true }), button('rowAdd', 'Add row below', () => page.addRow(), { wide: true })),
      group('Text', button('breakLine', 'Line break (Shift+Enter)', () => page.command(insertBreak), { wide: true })));
    this.zoomLabel = h('span', { className: 'zoom-label' }, '100%');
    const view = h('div', { className: 'rpanel', 'data-tab': 'View', hidden: true },
      group('Zoom', button('zoomOut', 'Zoom out', () => page.zoom.step(-1)), h('button', { type: 'button', className: 'rb rb-text', title: 'Zoom to 100%', 'aria-label': 'Zoom to 100%', onclick: () => page.zoom.set(1) }, this.zoomLabel), button('zoomIn', 'Zoom in', () => page.zoom.step(1))),
      group('Panels', button('assistant', 'Assistant', () => page.assistant.toggle(), { wide: true })));
    this.panels = [home, insert, view];

    this.tabRow = h('div', { className: 'ribbon-tabs ribbon-tabs-mac' },
      h('div', { className: 'rtabs', role: 'tablist', 'aria-label': 'Ribbon' }, ...this.tabButtons),
      h('div', { className: 'doc-title' }, this.docName, this.dirtyDot),
      h('div', { className: 'rtab-tools' },
        h('button', { type: 'button', className: 'assistant-toggle', title: 'Show or hide the assistant', onclick: () => page.assistant.toggle() }, icon('assistant'), h('span', {}, 'Assistant')),
        h('label', { className: 'autosave-toggle', title: 'Save changes automatically' }, h('span', {}, 'AutoSave'), this.autosaveInput, h('span', { className: 'switch' }))));
    this.element = h('div', { className: 'ribbon', role: 'toolbar', 'aria-label': 'Formatting' }, ...this.panels);
  }

  showTab(name) {
    for (const b of this.tabButtons) {
      b.classList.toggle('active', b.dataset.tab === name);
      b.setAttribute('aria-selected', String(b.dataset.tab === name));
    }
    for (const p of this.panels) p.hidden = p.dataset.tab !== name;
  }

  activeTab() {
    return this.tabButtons.find((b) => b.classList.contains('active')) || this.tabButtons[0];
  }

  styleKey(e) {
      const opens = e.key === 'F4' || (e.altKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'))
          || (e.key === ' ' && !e.altKey);
      if (opens && !e.ctrlKey && !e.metaKey) {
          this.putBackStyle();
          return;
      }
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      if (!this.styleMoving) return;
      this.styleMoving = false;
      this.page.applyStyle(this.styleSelect.value, { keepFocus: true });
    } else if (e.key === 'Escape' && this.styleMoving) {
      // The first Esc takes back the choice; the next leaves the ribbon, as Esc does there.
      e.preventDefault();
      e.stopPropagation();
      this.putBackStyle();
    } else if (/^(Arrow(Up|Down|Left|Right)|Page(Up|Down)|Home|End)$/.test(e.key) || (e.key.length === 1 && e.key !== ' ')) {
      this.styleMoving = true;
    }
  }

  putBackStyle() {
    if (!this.styleMoving) return;
    this.styleMoving = false;
    this.refresh();
  }

  control(cmd) {
    return this.element.querySelector(`[data-cmd="${cmd}"]`);
  }

  // Enabled with a document; undo, redo, marks, list, alignment and style as at the cursor.
  refresh() {
    const page = this.page;
    const state = page.view && page.view.state;
    for (const b of this.element.querySelectorAll('button, .style-select')) b.disabled = !state;
    if (!state) return;
    this.control('undo').disabled = undoDepth(state) === 0;
    this.control('redo').disabled = redoDepth(state) === 0;
    for (const mark of ['bold', 'italic', 'underline']) this.control(mark).classList.toggle('on', page.markActive(schema.marks[mark]));
    const para = page.currentParagraph();
    if (para) {
      const docx = page.docx;
      const id = para.node.attrs.style || docx.defaultStyle || '';
      if (![...this.styleSelect.options].some((o) => o.value === id)) {
        const st = docx.styles.get(id);
        this.styleSelect.append(h('option', { value: id }, st ? st.name : id));
      }
      if (!this.styleMoving) this.styleSelect.value = id;
      const list = docx.listOf(para.node.attrs);
      this.control('bullets').classList.toggle('on', !!list && list.format === 'bullet');
      this.control('numbers').classList.toggle('on', !!list && list.format !== 'bullet');
      const align = para.node.attrs.align || 'left';
      for (const a of ['left', 'center', 'right', 'justify']) this.control(a).classList.toggle('on', (a === 'justify' ? 'both' : a) === align);
    }
    this.dirtyDot.classList.toggle('on', page.saving.unsavedShown());
  }

  // The document's paragraph styles: headings first in their order, then the rest by name.
  fillStyles(docx) {
    this.styleSelect.textContent = '';
    const styles = docx.paragraphStyles();
    styles.sort((a, b) => (a.level || 99) - (b.level || 99) || a.name.localeCompare(b.name));
    const nice = (name) => name.replace(/^heading (\d)$/i, 'Heading $1').replace(/^\w/, (c) => c.toUpperCase());
    if (!styles.length) {
      this.styleSelect.append(h('option', { value: '' }, 'Normal'));
      for (let i = 1; i <= 3; i++) this.styleSelect.append(h('option', { value: `Heading${i}` }, `Heading ${i}`));
      return;
    }
    for (const st of styles) this.styleSelect.append(h('option', { value: st.id }, nice(st.name)));
  }
}
