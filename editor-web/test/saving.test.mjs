// The page's saving without a DOM: autosave, Save, and a document the host made read-only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Saving } from '../src/saving.js';

function fakePage() {
  const doc = { eq: (other) => other === doc };
  const sent = [];
  const statuses = [];
  const page = {
    view: { state: { doc } },
    record: { path: 'boardlyn://minutes/k/Minutes.docx', name: 'Minutes.docx' },
    docx: { save: async () => new Uint8Array([1, 2, 3]) },
    host: { saveDocx: async (path) => { sent.push(path); return { ok: true }; } },
    ribbon: { docName: {} },
    setStatus: (text) => statuses.push(text),
    refreshControls: () => {},
  };
  return { page, sent, statuses, edit: () => { page.view.state = { doc: { eq: () => false } }; } };
}

test('a read-only document is never sent, by Save or by autosave, and its text stays', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { page, sent, statuses, edit } = fakePage();
  const saving = new Saving(page);
  edit();
  assert.equal(await saving.save(), true);
  assert.equal(sent.length, 1);
  edit();
  saving.edited();
  saving.setReadOnly(true);
  t.mock.timers.tick(5000);
  assert.equal(await saving.save(), false);
  assert.equal(sent.length, 1);
  assert.match(statuses.at(-1), /^Read only/);
  assert.equal(saving.dirty(), true); // unsaved, on the page, to be copied

  saving.setReadOnly(false);
  assert.equal(await saving.save(), true);
  assert.equal(sent.length, 2);
});

test('a save queued behind one already with the host is dropped once the document is read-only', async () => {
  const { page, sent, edit } = fakePage();
  const saving = new Saving(page);
  let answer;
  page.host.saveDocx = (path) => { sent.push(path); return new Promise((resolve) => { answer = resolve; }); };
  edit();
  const running = saving.save();
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(sent.length, 1);
  edit();
  saving.save(); // waits for the running one
  saving.setReadOnly(true);
  answer({ ok: true });
  assert.equal(await running, true);
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(sent.length, 1);
});

test('a document made read-only while it is being packed is not sent', async () => {
  const { page, sent } = fakePage();
  const saving = new Saving(page);
  let pack;
  page.docx.save = () => new Promise((resolve) => { pack = resolve; });
  const saved = saving.save();
  saving.setReadOnly(true);
  pack(new Uint8Array([1]));
  assert.equal(await saved, false);
  assert.equal(sent.length, 0);
});

test('autosave sends the edit a moment after the last change', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { page, sent, edit } = fakePage();
  const saving = new Saving(page);
  edit();
  saving.edited();
  t.mock.timers.tick(1000);
  saving.edited();
  t.mock.timers.tick(1500);
  assert.equal(sent.length, 0);
  t.mock.timers.tick(600);
  return Promise.resolve().then(() => Promise.resolve()).then(() => assert.equal(sent.length, 1));
});

test('the host hears of an edit made while a save is packed after that save, so it counts it as unsaved', async () => {
  const { page, edit } = fakePage();
  const heard = [];
  page.host.saveDocx = async () => { heard.push('save'); return { ok: true }; };
  page.host.documentEdited = () => { heard.push('edited'); };
  const saving = new Saving(page);
  let pack;
  page.docx.save = () => new Promise((resolve) => { pack = resolve; });
  edit();
  saving.edited();
  assert.deepEqual(heard, ['edited']);
  saving.edited(); // told once until a save begins
  const saved = saving.save();
  edit();
  saving.edited();
  assert.deepEqual(heard, ['edited']);
  pack(new Uint8Array([1]));
  assert.equal(await saved, true);
  assert.deepEqual(heard, ['edited', 'save', 'edited']);
});

test('once the host tells the save state, the dot and the status line show it and not the page\'s own', async () => {
  const { page, statuses, edit } = fakePage();
  const saving = new Saving(page);
  saving.showHostState({ state: 'unsaved' });
  assert.equal(statuses.at(-1), 'Unsaved changes');
  assert.equal(saving.unsavedShown(), true);
  edit();
  assert.equal(await saving.save(), true);
  assert.equal(statuses.at(-1), 'Unsaved changes'); // the host has not said saved yet
  saving.showHostState({ state: 'saved' });
  assert.match(statuses.at(-1), /^Saved at \d\d:\d\d$/);
  assert.equal(saving.unsavedShown(), false);
  saving.showHostState({ state: 'failed', text: 'Down' });
  assert.equal(statuses.at(-1), 'Couldn’t save: Down');
  assert.equal(saving.unsavedShown(), true);
});
