// Find and replace: the bar over the document (Ctrl+F, Ctrl+H) and the matches drawn as decorations.
import { Plugin, PluginKey, TextSelection } from 'prosemirror-state';
import { Decoration, DecorationSet } from 'prosemirror-view';
import { h } from './dom.js';
import { findAll } from './textsearch.js';

const findKey = new PluginKey('find');

// Matches of the find bar's text; `current` is the one selected.
export function findPlugin() {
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

export class FindBar {
  // `page` gives the editor view and dispatches edits, so a replacement is undoable and saved like any other.
  constructor(page) {
    this.page = page;
    const key = (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        this.close();
      } else if (e.key === 'Enter' && e.target === this.findInput) {
        e.preventDefault();
        this.step(e.shiftKey ? -1 : 1);
      } else if (e.key === 'Enter' && e.target === this.replaceInput) {
        e.preventDefault();
        this.replaceOne();
      }
    };
    this.findInput = h('input', { type: 'text', className: 'find-input', placeholder: 'Find', 'aria-label': 'Find', oninput: () => this.query(this.findInput.value), onkeydown: key });
    this.replaceInput = h('input', { type: 'text', className: 'find-input', placeholder: 'Replace with', 'aria-label': 'Replace with', onkeydown: key });
    this.count = h('span', { className: 'find-count' }, '');
    const small = (label, title, action) => h('button', { type: 'button', className: 'find-button', title, onmousedown: (e) => e.preventDefault(), onclick: action }, label);
    this.replaceRow = h('div', { className: 'find-row' }, this.replaceInput,
      small('Replace', 'Replace this match', () => this.replaceOne()), small('All', 'Replace every match', () => this.replaceAll()));
    this.element = h('div', { className: 'find-bar', hidden: true },
      h('div', { className: 'find-row' }, this.findInput, this.count,
        small('↑', 'Previous (Shift+Enter)', () => this.step(-1)), small('↓', 'Next (Enter)', () => this.step(1)),
        small('⇄', 'Replace (Ctrl+H)', () => { this.replaceRow.hidden = !this.replaceRow.hidden; }),
        small('×', 'Close (Esc)', () => this.close())),
      this.replaceRow);
  }

  get view() {
    return this.page.view;
  }

  // Opens on the selected text when it is short.
  open(replace) {
    if (!this.view) return;
    this.element.hidden = false;
    this.replaceRow.hidden = !replace;
    const { from, to, empty } = this.view.state.selection;
    if (!empty && to - from < 100) this.findInput.value = this.view.state.doc.textBetween(from, to, ' ');
    this.findInput.focus();
    this.findInput.select();
    this.query(this.findInput.value);
  }

  close() {
    this.element.hidden = true;
    if (this.view) {
      this.view.dispatch(this.view.state.tr.setMeta(findKey, { query: '' }));
      this.view.focus();
    }
  }

  state() {
    return this.view ? findKey.getState(this.view.state) : null;
  }

  query(query) {
    if (!this.view) return;
    this.view.dispatch(this.view.state.tr.setMeta(findKey, { query, current: 0 }));
    this.showMatch();
  }

  step(delta) {
    const st = this.state();
    if (!st || !st.matches.length) return;
    this.view.dispatch(this.view.state.tr.setMeta(findKey, { current: st.current + delta }));
    this.showMatch();
  }

  showMatch() {
    const st = this.state();
    this.count.textContent = st.query ? (st.matches.length ? `${st.current + 1} of ${st.matches.length}` : 'No results') : '';
    const m = st.matches[st.current];
    if (!m) return;
    const tr = this.view.state.tr.setSelection(TextSelection.create(this.view.state.doc, m.from, m.to)).scrollIntoView();
    this.view.dispatch(tr);
  }

  replaceOne() {
    const st = this.state();
    const m = st && st.matches[st.current];
    if (!m) return;
    const tr = this.view.state.tr.insertText(this.replaceInput.value, m.from, m.to);
    this.page.dispatch(tr);
    this.showMatch();
  }

  replaceAll() {
    const st = this.state();
    if (!st || !st.matches.length) return;
    const tr = this.view.state.tr;
    // From the end, so earlier positions stay valid.
    for (const m of [...st.matches].reverse()) tr.insertText(this.replaceInput.value, m.from, m.to);
    const count = st.matches.length;
    this.page.dispatch(tr);
    this.count.textContent = `Replaced ${count}`;
  }
}
