// The assistant panel: asks the editing agent about the open minutes through the host's "pelmarModel" reply handler,
// shows its answer as it streams in (window.__pelmarDelta) and applies the changes it proposes as one undoable step.
import { TextSelection } from 'prosemirror-state';
import { openWebLink } from './bridge.js';
import { findFirst } from './textsearch.js';
import { h } from './dom.js';

const SUGGESTIONS = [
  'Tighten the wording',
  'Fix spelling and grammar',
  'List the action points with owners',
  'Make the tone more formal',
];
const HISTORY_SENT = 20;
const HISTORY_SHOWN = 200;

// Text with its web addresses made clickable; nothing else in a reply becomes markup.
function linkified(text) {
  const out = document.createDocumentFragment();
  const re = /\bhttps?:\/\/[^\s<>"')\]]+/gi;
  let last = 0;
  for (const m of text.matchAll(re)) {
    out.append(text.slice(last, m.index));
    const href = m[0];
    out.append(h('a', { href, onclick: (e) => { e.preventDefault(); openWebLink(href); } }, href));
    last = m.index + href.length;
  }
  out.append(text.slice(last));
  return out;
}

// Finds `find` inside one paragraph of the document (exact case); returns its document range.
export function locate(doc, find) {
  return findFirst(doc, find);
}

// Applies the agent's edits ({ find, replace } pairs) to an editor state as one transaction.
export function applyEdits(state, edits) {
  const tr = state.tr;
  let applied = 0;
  for (const edit of edits) {
    if (!edit || typeof edit.find !== 'string' || typeof edit.replace !== 'string') continue;
    const range = locate(tr.doc, edit.find);
    if (!range) continue;
    const marks = tr.doc.resolve(range.from).marksAcross(tr.doc.resolve(range.to)) || [];
    const nodes = [];
    edit.replace.split('\n').forEach((line, i) => {
      if (i) nodes.push(state.schema.nodes.hard_break.create(null, null, marks));
      if (line) nodes.push(state.schema.text(line, marks));
    });
    if (nodes.length) tr.replaceWith(range.from, range.to, nodes);
    else tr.delete(range.from, range.to);
    applied++;
  }
  return { tr, applied };
}

export class Assistant {
  constructor(page, pane, handler, host) {
    this.page = page;
    this.pane = pane;
    this.handler = handler;
    this.host = host;
    this.meeting = { title: '', transcript: '' };
    this.chatId = null;
    this.requests = new Map(); // stream id → { bubble, text }
    this.seq = 0;
    this.build();
    window.__pelmarDelta = (id, text) => this.delta(id, text);
  }

  build() {
    this.meetingLine = h('div', { className: 'assistant-meeting' }, '');
    this.list = h('div', { className: 'editor-scroll assistant-list' });
    this.input = h('textarea', {
      className: 'assistant-input', rows: '3', placeholder: 'Ask for a change to the minutes…', 'aria-label': 'Message to the assistant',
      onkeydown: (e) => {
        if (e.key === 'Enter' && !e.shiftKey) {
          e.preventDefault();
          this.send(this.input.value);
        }
      },
    });
    this.sendButton = h('button', { type: 'button', className: 'assistant-send', onclick: () => this.send(this.input.value) }, 'Send');
    this.chips = h('div', { className: 'assistant-chips' },
      SUGGESTIONS.map((s) => h('button', { type: 'button', className: 'chip', onclick: () => this.send(s) }, s)));
    this.pane.append(
      h('div', { className: 'assistant-head' }, h('span', { className: 'assistant-title' }, 'Assistant'),
        h('button', { type: 'button', className: 'assistant-close', title: 'Close', 'aria-label': 'Close the assistant', onclick: () => this.toggle(false) }, '×')),
      this.meetingLine, this.list, this.chips,
      h('div', { className: 'assistant-compose' }, this.input, this.sendButton));
    this.showEmpty();
  }

  toggle(show = this.pane.hidden) {
    this.pane.hidden = !show;
    if (show) this.input.focus();
  }

  setMeeting(meeting) {
    this.meeting = {
      title: typeof meeting?.title === 'string' ? meeting.title : '',
      transcript: typeof meeting?.transcript === 'string' ? meeting.transcript : '',
    };
    this.meetingLine.textContent = this.meeting.title ? `Meeting: ${this.meeting.title}` : '';
  }

  async start() {
    if (!this.host) return;
    // Each document has its own chat: the previous one's messages go.
    this.showEmpty();
    this.chips.hidden = false;
    try {
      const chat = await this.host.resolveChat();
      this.chatId = chat && typeof chat.chatId === 'string' ? chat.chatId : null;
      if (!this.chatId) return;
      const entries = await this.host.loadChat({ chatId: this.chatId });
      if (Array.isArray(entries) && entries.length) {
        this.list.textContent = '';
        for (const e of entries.slice(-HISTORY_SHOWN)) {
          if (e && typeof e.text === 'string') this.bubble(e.role === 'user' ? 'user' : 'assistant', e.text);
        }
        this.chips.hidden = true;
      }
    } catch {
      // no history: the panel starts empty
    }
  }

  documentChanged() {
    // A fresh chat identifier per document: the host names it after the meeting.
    if (this.host && this.started !== this.page.record) {
      this.started = this.page.record;
      this.start();
    }
  }

  showEmpty() {
    this.list.textContent = '';
    this.list.append(h('div', { className: 'assistant-empty' },
      h('div', { className: 'assistant-empty-title' }, 'Edit the minutes with the assistant'),
      h('div', {}, 'Ask for a rewrite, a summary or a fix. Proposed changes are shown before they touch the document.')));
  }

  bubble(role, text) {
    if (this.list.querySelector('.assistant-empty')) this.list.textContent = '';
    const body = h('div', { className: 'bubble-text' });
    body.append(linkified(text));
    const el = h('div', { className: `bubble ${role}` }, body);
    this.list.append(el);
    this.list.scrollTop = this.list.scrollHeight;
    return el;
  }

  history() {
    return [...this.list.querySelectorAll('.bubble:not(.pending):not(.failed)')].slice(-HISTORY_SENT).map((b) => ({
      role: b.classList.contains('user') ? 'user' : 'assistant',
      text: b.querySelector('.bubble-text').textContent,
    }));
  }

  record(role, text) {
    if (this.host && this.chatId && text) this.host.appendChat({ chatId: this.chatId, role, text }).catch(() => {});
  }

  async send(raw) {
    const text = String(raw || '').trim();
    if (!text) return;
    if (!this.handler) {
      this.bubble('assistant failed', 'The assistant isn’t available in this window.');
      return;
    }
    this.input.value = '';
    this.chips.hidden = true;
    const history = this.history();
    this.bubble('user', text);
    this.record('user', text);
    const id = `s${Date.now().toString(36)}-${++this.seq}`;
    const bubble = this.bubble('assistant pending', '');
    bubble.querySelector('.bubble-text').append(h('span', { className: 'typing' }, h('i'), h('i'), h('i')));
    const pending = { bubble, text: '' };
    this.requests.set(id, pending);
    const state = this.page.view && this.page.view.state;
    const body = {
      stream: id,
      instruction: text,
      document: this.page.markdown(),
      selection: state && !state.selection.empty ? state.doc.textBetween(state.selection.from, state.selection.to, '\n') : '',
      meeting: this.meeting,
      history,
    };
    if (this.chatId) body.chatId = this.chatId;
    this.sendButton.disabled = true;
    try {
      const reply = await this.handler.postMessage(body);
      this.finish(id, reply);
    } catch (e) {
      this.fail(id, e && e.message ? e.message : String(e));
    } finally {
      this.requests.delete(id);
      this.sendButton.disabled = false;
    }
  }

  delta(id, text) {
    const pending = this.requests.get(id);
    if (!pending || typeof text !== 'string') return;
    pending.text += text;
    const body = pending.bubble.querySelector('.bubble-text');
    body.textContent = '';
    body.append(linkified(pending.text));
    this.list.scrollTop = this.list.scrollHeight;
  }

  finish(id, reply) {
    const pending = this.requests.get(id);
    if (!pending) return;
    const obj = reply && typeof reply === 'object' ? reply : {};
    const said = [obj.reply, obj.message, obj.text, obj.answer].find((v) => typeof v === 'string' && v.trim());
    const text = said || pending.text || 'Done.';
    const body = pending.bubble.querySelector('.bubble-text');
    body.textContent = '';
    body.append(linkified(text));
    pending.bubble.classList.remove('pending');
    this.record('assistant', text);
    const edits = Array.isArray(obj.edits) ? obj.edits.filter((e) => e && typeof e.find === 'string' && typeof e.replace === 'string') : [];
    if (edits.length) this.offerEdits(pending.bubble, edits);
  }

  fail(id, message) {
    const pending = this.requests.get(id);
    if (!pending) return;
    pending.bubble.classList.remove('pending');
    pending.bubble.classList.add('failed');
    const body = pending.bubble.querySelector('.bubble-text');
    body.textContent = message || 'The assistant couldn’t answer. Try again.';
  }

  offerEdits(bubble, edits) {
    const list = h('ul', { className: 'edit-list' }, edits.slice(0, 20).map((e) => h('li', {},
      h('del', {}, e.find), e.replace ? h('ins', {}, e.replace) : null)));
    const apply = h('button', {
      type: 'button', className: 'assistant-apply',
      onclick: () => {
        const view = this.page.view;
        if (!view) return;
        const { tr, applied } = applyEdits(view.state, edits);
        if (applied) {
          this.page.dispatch(tr.scrollIntoView());
          view.focus();
        }
        apply.disabled = true;
        apply.textContent = applied === edits.length ? 'Applied'
          : applied ? `Applied ${applied} of ${edits.length}: the rest no longer matches the text`
            : 'Not applied: the text has changed since';
      },
    }, edits.length === 1 ? 'Apply change' : `Apply ${edits.length} changes`);
    bubble.append(list, apply);
    this.list.scrollTop = this.list.scrollHeight;
  }
}

export { TextSelection };
