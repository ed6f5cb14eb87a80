// Finding text for the find bar and the assistant's edits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { findAll, findFirst } from '../src/textsearch.js';
import { schema } from '../src/schema.js';

const bold = [schema.marks.bold.create()];
const doc = schema.nodes.doc.create(null, [
  schema.nodes.paragraph.create(null, [schema.text('The Board met. The '), schema.text('board', bold), schema.text(' agreed.')]),
  schema.nodes.table.create(null, schema.nodes.table_row.create(null, schema.nodes.table_cell.create(null,
    schema.nodes.paragraph.create(null, [schema.text('Board'), schema.nodes.hard_break.create(), schema.text('pack')])))),
  schema.nodes.paragraph.create(null, schema.text('aaaa')),
]);
const texts = (matches) => matches.map((m) => doc.textBetween(m.from, m.to, '\n', '\n'));

test('find', async (t) => {
  const cases = [
    ['any case, across runs and marks, in tables', 'board', {}, ['Board', 'board', 'Board']],
    ['exact case', 'Board', { caseSensitive: true }, ['Board', 'Board']],
    ['across a line break', 'board\npack', {}, ['Board\npack']],
    ['not across paragraphs', 'agreed.Board', {}, []],
    ['matches do not overlap', 'aa', {}, ['aa', 'aa']],
    ['at most the limit', 'board', { limit: 2 }, ['Board', 'board']],
    ['nothing for an empty query', '', {}, []],
  ];
  for (const [name, query, options, expected] of cases) {
    await t.test(name, () => assert.deepEqual(texts(findAll(doc, query, options)), expected));
  }
});

test('the first exact match, or none', () => {
  assert.deepEqual(texts([findFirst(doc, 'board')]), ['board']);
  assert.equal(findFirst(doc, 'missing'), null);
});
