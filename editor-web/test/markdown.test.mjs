// Reading the document back as Markdown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openDocx } from '../src/docx.js';
import { toMarkdown } from '../src/markdown.js';
import { schema } from '../src/schema.js';
import { buildDocx, documentXml, packageParts } from '../testing/fixtures.mjs';

const p = (inner, pPr = '') => `<w:p>${pPr ? `<w:pPr>${pPr}</w:pPr>` : ''}${inner}</w:p>`;
const r = (text, rPr = '') => `<w:r>${rPr ? `<w:rPr>${rPr}</w:rPr>` : ''}<w:t xml:space="preserve">${text}</w:t></w:r>`;
const style = (id) => `<w:pStyle w:val="${id}"/>`;
const num = (id, lvl = 0) => `<w:numPr><w:ilvl w:val="${lvl}"/><w:numId w:val="${id}"/></w:numPr>`;
const cell = (inner) => `<w:tc>${inner}</w:tc>`;

const cases = [
  ['headings by style', p(r('Minutes'), style('Heading1')) + p(r('Attendees'), style('Heading2')),
    '# Minutes\n\n## Attendees'],
  ['a heading with bold text keeps its markers', p(r('Resolutions', '<w:b/>'), style('Heading2')),
    '## **Resolutions**'],
  ['paragraphs are separated by a blank line; empty ones vanish', p(r('One')) + p('') + p(r('Two')), 'One\n\nTwo'],
  ['bold, italic and both', p(r('a ') + r('bold', '<w:b/>') + r(' and ') + r('it', '<w:i/>') + r(' and ') + r('both', '<w:b/><w:i/>')),
    'a **bold** and *it* and ***both***'],
  ['emphasis keeps spaces outside its markers', p(r('x') + r(' bold ', '<w:b/>') + r('y')), 'x **bold** y'],
  ['nested emphasis closes and reopens in order', p(r('bold ', '<w:b/>') + r('both', '<w:b/><w:i/>') + r(' bold', '<w:b/>')),
    '**bold *both* bold**'],
  ['underline and character styles read as plain text', p(r('u', '<w:u w:val="single"/>') + r('s', '<w:rStyle w:val="Strong"/>')), 'us'],
  ['switched-off bold is not bold', p(r('plain', '<w:b w:val="0"/>')), 'plain'],
  ['markdown characters in text are escaped', p(r('2*3 = a_b \\ `c`')), '2\\*3 = a\\_b \\\\ \\`c\\`'],
  ['a line that would read as a heading is escaped', p(r('# not a heading')), '\\# not a heading'],
  ['paragraphs that would read as list items are escaped',
    p(r('- not a bullet')) + p(r('+ nor this')) + p(r('2. not numbered')) + p(r('3) nor this')) + p(r('  10. indented')),
    '\\- not a bullet\n\n\\+ nor this\n\n2\\. not numbered\n\n3\\) nor this\n\n10\\. indented'],
  ['a rule or underline line in a paragraph is escaped', p('<w:r><w:t>Title</w:t><w:br/><w:t>---</w:t></w:r>') + p(r('===')),
    'Title  \n\\---\n\n\\==='],
  ['text that only looks close to a marker stays as written', p(r('-5 degrees')) + p(r('2.5 million')) + p(r('1990s')),
    '-5 degrees\n\n2.5 million\n\n1990s'],
  ['line breaks', p('<w:r><w:t>one</w:t><w:br/><w:t>two</w:t></w:r>'), 'one  \ntwo'],
  ['bullet list', p(r('a'), num(1)) + p(r('b'), num(1)) + p(r('nested'), num(1, 1)), '- a\n- b\n  - nested'],
  ['numbered list counts per list and level', p(r('a'), num(2)) + p(r('a1'), num(2, 1)) + p(r('a2'), num(2, 1)) + p(r('b'), num(2)),
    '1. a\n   1. a1\n   2. a2\n2. b'],
  ['a list ends before a paragraph', p(r('a'), num(1)) + p(r('after')), '- a\n\nafter'],
  ['numbering switched off with numId 0 is plain', p(r('a'), num(0)), 'a'],
  ['table with header row, pipes and breaks',
    `<w:tbl><w:tr>${cell(p(r('Action')))}${cell(p(r('Owner')))}</w:tr>` +
      `<w:tr>${cell(p(r('Send | pack')))}${cell(p('<w:r><w:t>Ann</w:t><w:br/><w:t>Bob</w:t></w:r>'))}</w:tr></w:tbl>`,
    '| Action | Owner |\n| --- | --- |\n| Send \\| pack | Ann<br>Bob |'],
  ['a merged cell keeps the columns aligned',
    `<w:tbl><w:tr>${cell(p(r('A')))}${cell(p(r('B')))}</w:tr><w:tr><w:tc><w:tcPr><w:gridSpan w:val="2"/></w:tcPr>${p(r('Both'))}</w:tc></w:tr></w:tbl>`,
    '| A | B |\n| --- | --- |\n| Both |  |'],
  ['links with web addresses', p('<w:hyperlink r:id="rId4"><w:r><w:t>the record</w:t></w:r></w:hyperlink>'),
    '[the record](https://example.com/minutes)'],
  ['kept elements read as their text', '<w:sdt><w:sdtContent>' + p(r('Signed')) + '</w:sdtContent></w:sdt>', 'Signed'],
];

test('markdown read-back', async (t) => {
  for (const [name, body, expected] of cases) {
    await t.test(name, async () => {
      const docx = await openDocx(await buildDocx(packageParts(documentXml(body))));
      assert.equal(docx.markdown(docx.doc), expected);
    });
  }
});

test('the whole fixture reads back', async () => {
  const docx = await openDocx(await buildDocx());
  assert.equal(docx.markdown(), [
    '# Board meeting',
    'The board **approved** the *budget*.',
    '- First point\n- Second point\n1. Step one',
    'Line one  \nLine two',
    'See [the record](https://example.com/minutes)',
    'Signed by the chair',
    '| **Action** | Owner |\n| --- | --- |\n| Send \\| report | Ann |',
    'Closing words',
  ].join('\n\n'));
});

test('without a Word document every paragraph is plain', () => {
  const doc = schema.nodes.doc.create(null, [
    schema.nodes.paragraph.create({ style: 'Heading1' }, schema.text('Title')),
    schema.nodes.paragraph.create(null, schema.text('Body', [schema.marks.bold.create()])),
  ]);
  assert.equal(toMarkdown(doc), 'Title\n\n**Body**');
});
