// The page's side of the desktop bridge, links, and the assistant's edits: the parts that run without a DOM.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EditorState } from 'prosemirror-state';
import { desktop, modelHandler, isWebLink, openWebLink } from '../src/bridge.js';
import { applyEdits, locate } from '../src/assistant.js';
import { schema } from '../src/schema.js';

function fakeWindow() {
  const posted = [];
  const win = { webkit: { messageHandlers: { desktop: { postMessage: (m) => posted.push(m) } } } };
  return { win, posted };
}

test('calls are posted with counting ids and answered through __desktopReply', async () => {
  const { win, posted } = fakeWindow();
  const api = desktop(win);
  const first = api.consumePendingOpenDocx();
  const second = api.saveDocx('boardlyn://minutes/k/Minutes.docx', new Uint8Array([0, 1, 2, 255]));
  assert.deepEqual(posted.map((m) => [m.id, m.api, m.name]), [[1, 'desktop', 'consumePendingOpenDocx'], [2, 'desktop', 'saveDocx']]);
  assert.deepEqual(posted[1].args, ['boardlyn://minutes/k/Minutes.docx', { __b64: 'AAEC/w==' }]);
  win.__desktopReply(2, false, 'saveDocx: not available in Boardlyn yet');
  win.__desktopReply(1, true, { name: 'a.docx' });
  win.__desktopReply(1, true, 'ignored: already answered');
  assert.deepEqual(await first, { name: 'a.docx' });
  await assert.rejects(second, { message: 'saveDocx: not available in Boardlyn yet' });
});

test('binary arguments of every kind travel as base64 of exactly their bytes', () => {
  const { win, posted } = fakeWindow();
  const api = desktop(win);
  const big = new Uint8Array(70000).map((_, i) => i % 251);
  const buffer = new Uint8Array([9, 8, 7, 6]).buffer;
  const view = new Uint8Array(buffer, 1, 2);
  api.saveDocx('p', big);
  api.saveDocx('p', buffer);
  api.saveDocx('p', view);
  assert.deepEqual(Buffer.from(posted[0].args[1].__b64, 'base64'), Buffer.from(big));
  assert.equal(posted[1].args[1].__b64, Buffer.from([9, 8, 7, 6]).toString('base64'));
  assert.equal(posted[2].args[1].__b64, Buffer.from([8, 7]).toString('base64'));
});

test('events reach their listeners until they unsubscribe; "then" is not a method', () => {
  const { win } = fakeWindow();
  const api = desktop(win);
  const seen = [];
  const off = api.onOpenDocx((r) => seen.push(['a', r.name]));
  api.onOpenDocx((r) => seen.push(['b', r.name]));
  win.__desktopEmit('onOpenDocx', { name: 'one' });
  off();
  win.__desktopEmit('onOpenDocx', { name: 'two' });
  win.__desktopEmit('onOther', {});
  assert.deepEqual(seen, [['a', 'one'], ['b', 'one'], ['b', 'two']]);
  assert.equal(api.then, undefined);
});

test('the host-injected API is used when there is one; no host means no API', () => {
  const injected = { consumePendingOpenDocx() {} };
  assert.equal(desktop({ desktop: injected }), injected);
  assert.equal(desktop({}), null);
  assert.equal(modelHandler({}), null);
  const model = { postMessage() {} };
  assert.equal(modelHandler({ webkit: { messageHandlers: { pelmarModel: model } } }), model);
});

test('only web addresses open', async (t) => {
  const cases = [
    ['https://example.com/a', true], ['http://example.com', true], ['HTTPS://EXAMPLE.COM', true],
    ['file:///etc/passwd', false], ['javascript:alert(1)', false], [' javascript:alert(1)', false],
    ['pelmardocs://editor/x', false], ['boardlyn://minutes/k/x.docx', false], ['data:text/html,x', false],
    ['mailto:a@b.c', false], ['', false], [null, false], ['/relative', false],
  ];
  for (const [href, ok] of cases) {
    await t.test(String(href), () => {
      assert.equal(isWebLink(href), ok);
      const opened = [];
      assert.equal(openWebLink(href, { open: (...a) => opened.push(a) }), ok);
      assert.equal(opened.length, ok ? 1 : 0);
    });
  }
});

const doc = () => schema.nodes.doc.create(null, [
  schema.nodes.paragraph.create(null, [schema.text('The board '), schema.text('approved', [schema.marks.bold.create()]), schema.text(' the budget.')]),
  schema.nodes.paragraph.create(null, [schema.text('Line one'), schema.nodes.hard_break.create(), schema.text('Line two')]),
]);

test('the assistant finds text inside one paragraph, across runs and breaks', () => {
  const d = doc();
  const range = locate(d, 'board approved the');
  assert.equal(d.textBetween(range.from, range.to), 'board approved the');
  const broken = locate(d, 'one\nLine');
  assert.equal(d.textBetween(broken.from, broken.to, '\n', '\n'), 'one\nLine');
  assert.equal(locate(d, 'budget.Line'), null);
  assert.equal(locate(d, ''), null);
});

test('proposed edits apply as one step; the ones that no longer match are skipped', () => {
  const state = EditorState.create({ doc: doc() });
  const { tr, applied } = applyEdits(state, [
    { find: 'approved', replace: 'adopted' },
    { find: 'missing text', replace: 'x' },
    { find: ' the budget', replace: '' },
    { find: 7, replace: 'bad' },
  ]);
  assert.equal(applied, 2);
  assert.equal(tr.doc.child(0).textContent, 'The board adopted.');
  // The replacement keeps the marks of the text it replaced.
  let bold = null;
  tr.doc.descendants((n) => {
    if (n.isText && n.text === 'adopted') bold = n.marks.some((m) => m.type === schema.marks.bold);
  });
  assert.equal(bold, true);
});
