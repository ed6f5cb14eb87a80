// Opening and saving Word packages: the body maps to the editor's document and back, and nothing else changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { EditorState } from 'prosemirror-state';
import { openDocx, DocxError } from '../src/docx.js';
import { schema } from '../src/schema.js';
import { BODY, SECT_PR, buildDocx, documentXml, packageParts, readParts } from '../testing/fixtures.mjs';

const decode = (bytes) => new TextDecoder().decode(bytes);

// Position just inside the end of the n-th top-level block.
function endOf(doc, index) {
  let pos = 0;
  for (let i = 0; i <= index; i++) pos += doc.child(i).nodeSize;
  return pos - 1;
}

function findText(doc, text) {
  let found = -1;
  doc.descendants((node, pos) => {
    if (found < 0 && node.isText && node.text.includes(text)) found = pos + node.text.indexOf(text);
  });
  assert.ok(found >= 0, `"${text}" is in the document`);
  return found;
}

async function assertOtherPartsIdentical(before, after) {
  const a = await readParts(before);
  const b = await readParts(after);
  assert.deepEqual(Object.keys(b).sort(), Object.keys(a).sort());
  for (const name of Object.keys(a)) {
    if (name === 'word/document.xml') continue;
    assert.deepEqual(b[name], a[name], `${name} is unchanged`);
  }
  return { before: decode(a['word/document.xml']), after: decode(b['word/document.xml']) };
}

test('the body maps to paragraphs, headings, marks, lists, tables and kept elements', async () => {
  const docx = await openDocx(await buildDocx());
  const doc = docx.doc;
  const types = [];
  doc.forEach((n) => types.push(n.type.name));
  assert.deepEqual(types, ['paragraph', 'paragraph', 'paragraph', 'paragraph', 'paragraph', 'paragraph', 'paragraph',
    'raw_block', 'table', 'paragraph']);

  assert.equal(doc.child(0).attrs.style, 'Heading1');
  assert.equal(docx.headingLevel(doc.child(0).attrs.style), 1);
  assert.equal(doc.child(1).attrs.align, 'both');

  const marks = (text) => {
    let out = null;
    doc.descendants((n) => {
      if (n.isText && n.text === text) out = n.marks.map((m) => m.type.name).sort();
    });
    return out;
  };
  assert.deepEqual(marks('approved'), ['bold']);
  assert.deepEqual(marks('budget'), ['italic', 'rpr', 'underline']);
  assert.deepEqual(marks('the record'), ['link', 'rpr']);

  assert.deepEqual(docx.listOf(doc.child(2).attrs), { numId: '1', ilvl: 0, format: 'bullet', text: '•', start: 1 });
  assert.equal(docx.listOf(doc.child(4).attrs).format, 'decimal');
  assert.equal(docx.listOf(doc.child(0).attrs), null);

  const lines = doc.child(5);
  assert.equal(lines.childCount, 3);
  assert.equal(lines.child(1).type.name, 'hard_break');

  assert.equal(doc.child(7).attrs.label, 'Signed by the chair');
  const table = doc.child(8);
  assert.equal(table.childCount, 2);
  assert.equal(table.child(1).child(0).textContent, 'Send | report');
  assert.equal(table.child(0).child(0).attrs.width, Math.round(4513 / 15));

  const closing = doc.child(9);
  const image = [];
  closing.forEach((n) => n.type.name === 'raw_inline' && n.attrs.image && image.push(n.attrs));
  assert.equal(image.length, 1);
  assert.equal(image[0].image, 'word/media/image1.png');
  assert.deepEqual([image[0].width, image[0].height], [100, 50]);
  assert.equal(docx.page.width, 11906 / 15);
  assert.equal(docx.page.headerPath, 'word/header1.xml');
});

test('saving an unedited document gives every part back unchanged', async () => {
  const bytes = await buildDocx();
  const docx = await openDocx(bytes);
  const saved = await docx.save(docx.doc);
  const { before, after } = await assertOtherPartsIdentical(bytes, saved);
  assert.equal(after, before);
});

test('an edited paragraph is saved and every other part stays byte-identical', async () => {
  const bytes = await buildDocx();
  const docx = await openDocx(bytes);
  const state = EditorState.create({ doc: docx.doc });
  const tr = state.tr.insertText(' & <more>', endOf(state.doc, 1));
  const saved = await docx.save(tr.doc);

  const { before, after } = await assertOtherPartsIdentical(bytes, saved);
  assert.notEqual(after, before);
  assert.match(after, /<w:t xml:space="preserve">\. &amp; &lt;more&gt;<\/w:t>/);
  // Namespaces, the final section properties and the untouched blocks are as they were.
  assert.ok(after.startsWith(before.slice(0, before.indexOf('<w:body>') + 8)));
  assert.ok(after.endsWith(`${SECT_PR}</w:body></w:document>`));
  for (const i of [0, 2, 3, 4, 5, 6, 7, 8, 9]) assert.ok(after.includes(BODY[i]), `block ${i} is kept verbatim`);

  const again = await openDocx(saved);
  assert.equal(again.doc.child(1).textContent, 'The board approved the budget. & <more>');
  assert.equal(again.doc.child(1).attrs.align, 'both');
  assert.equal(again.doc.childCount, docx.doc.childCount);
});

test('formatting edits write valid run and paragraph properties', async () => {
  const docx = await openDocx(await buildDocx());
  let state = EditorState.create({ doc: docx.doc });
  // Bold over "board", a heading instead of the list item, a bullet list for the closing paragraph.
  const from = findText(state.doc, 'board');
  let tr = state.tr.addMark(from, from + 5, schema.marks.bold.create());
  const budget = findText(tr.doc, 'budget');
  tr = tr.removeMark(budget, budget + 6, schema.marks.underline);
  tr = tr.setNodeMarkup(endOf(tr.doc, 2) - tr.doc.child(2).content.size - 1, null, { ...tr.doc.child(2).attrs, style: 'Heading2', numId: null });
  tr = tr.setNodeMarkup(endOf(tr.doc, 9) - tr.doc.child(9).content.size - 1, null, { ...tr.doc.child(9).attrs, numId: '1', ilvl: 1 });
  const cell = findText(tr.doc, 'Ann');
  tr = tr.insertText('e', cell + 3);
  state = state.apply(tr);

  const saved = await docx.save(state.doc);
  const xml = decode((await readParts(saved))['word/document.xml']);
  assert.match(xml, /<w:r><w:rPr><w:b\/><\/w:rPr><w:t xml:space="preserve">board<\/w:t><\/w:r>/);
  // Run properties stay in schema order: style, then italic, then colour.
  assert.match(xml, /<w:rPr><w:rStyle w:val="Strong"\/><w:i\/><w:color w:val="C00000"\/><\/w:rPr><w:t xml:space="preserve">budget/);
  assert.match(xml, /<w:pPr><w:pStyle w:val="Heading2"\/><\/w:pPr><w:r><w:rPr>|<w:pPr><w:pStyle w:val="Heading2"\/><\/w:pPr><w:r><w:t/);
  assert.match(xml, /<w:pPr><w:numPr><w:ilvl w:val="1"\/><w:numId w:val="1"\/><\/w:numPr><\/w:pPr><w:bookmarkStart/);
  // The paragraph's id is not copied into rewritten paragraphs; its revision mark is.
  assert.equal(xml.match(/w14:paraId="1A2B3C4D"/g).length, 1);

  const again = await openDocx(saved);
  assert.equal(again.headingLevel(again.doc.child(2).attrs.style), 2);
  assert.equal(again.listOf(again.doc.child(9).attrs).ilvl, 1);
  assert.equal(again.doc.child(8).child(1).child(1).textContent, 'Anne');
  const marks = [];
  again.doc.descendants((n) => {
    if (n.isText && n.text === 'budget') marks.push(...n.marks.map((m) => m.type.name));
  });
  assert.deepEqual(marks.sort(), ['italic', 'rpr']);
  // The image, the bookmark and the content control are still there.
  assert.match(xml, /<a:blip r:embed="rId12"\/>/);
  assert.ok(xml.includes(BODY[7]));
});

test('a split paragraph, a new table row and typed line breaks round-trip', async () => {
  const docx = await openDocx(await buildDocx());
  const state = EditorState.create({ doc: docx.doc });
  const pos = findText(state.doc, 'approved');
  let tr = state.tr.split(pos);
  const at = findText(tr.doc, 'Line two');
  tr = tr.replaceWith(at, at, [schema.text('x\ty'), schema.nodes.hard_break.create()]);
  // A row added at the end of the table.
  const tableEnd = endOf(tr.doc, 9);
  const cell = (text) => schema.nodes.table_cell.create(null, schema.nodes.paragraph.create(null, schema.text(text)));
  tr = tr.insert(tableEnd, schema.nodes.table_row.create(null, [cell('Minutes'), cell('Bo')]));
  const saved = await docx.save(tr.doc);
  const again = await openDocx(saved);
  assert.equal(again.doc.child(1).textContent, 'The board ');
  assert.equal(again.doc.child(2).textContent, 'approved the budget.');
  assert.equal(again.doc.child(2).attrs.align, 'both');
  const lines = again.doc.child(6);
  assert.equal(lines.textContent, 'Line onex\tyLine two');
  assert.equal(lines.childCount, 5);
  const xml = decode((await readParts(saved))['word/document.xml']);
  assert.match(xml, /<w:t xml:space="preserve">x<\/w:t><w:tab\/><w:t xml:space="preserve">y<\/w:t><w:br\/>/);
  const table = again.doc.child(9);
  assert.equal(table.childCount, 3);
  assert.equal(table.child(2).textContent, 'MinutesBo');
  assert.match(xml, /<w:tr><w:tc><w:p><w:r><w:t xml:space="preserve">Minutes<\/w:t><\/w:r><\/w:p><\/w:tc>/);
  // The table's own properties and the unedited rows are as read.
  assert.ok(xml.includes('<w:tblPr><w:tblStyle w:val="TableGrid"/>'));
});

test('input that is not a Word document fails with a clear error', async (t) => {
  const cases = [
    ['not a zip', new TextEncoder().encode('hello')],
    ['a zip without a document', await new JSZip().file('a.txt', 'x').generateAsync({ type: 'uint8array' })],
    ['a broken document part', await buildDocx({ ...packageParts(), 'word/document.xml': '<w:document><w:body><w:p></w:body>' })],
    ['a document without a body', await buildDocx({ ...packageParts(), 'word/document.xml': documentXml().replace(/<w:body>.*<\/w:body>/s, '') })],
  ];
  for (const [name, bytes] of cases) {
    await t.test(name, async () => {
      await assert.rejects(openDocx(bytes), (e) => e instanceof DocxError && e.message.length > 0);
    });
  }
});

test('an empty body opens as one empty paragraph and saves with its section properties', async () => {
  const bytes = await buildDocx(packageParts(documentXml('')));
  const docx = await openDocx(bytes);
  assert.equal(docx.doc.childCount, 1);
  const state = EditorState.create({ doc: docx.doc });
  const tr = state.tr.insertText('Hello', 1);
  const xml = decode((await readParts(await docx.save(tr.doc)))['word/document.xml']);
  assert.match(xml, /<w:body><w:p><w:r><w:t xml:space="preserve">Hello<\/w:t><\/w:r><\/w:p><w:sectPr/);
});

test('a table made in the editor is written with the properties and grid Word requires', async () => {
  const docx = await openDocx(await buildDocx());
  const state = EditorState.create({ doc: docx.doc });
  const cell = (text) => schema.nodes.table_cell.create(null, schema.nodes.paragraph.create(null, text ? schema.text(text) : null));
  const table = schema.nodes.table.create(null, [
    schema.nodes.table_row.create(null, [cell('a'), cell('b'), cell('c')]),
    schema.nodes.table_row.create(null, [cell('d')]),
  ]);
  const tr = state.tr.insert(endOf(state.doc, 0) + 1, table);
  const xml = decode((await readParts(await docx.save(tr.doc)))['word/document.xml']);
  const written = /<w:tbl><w:tblPr>.*?<\/w:tbl>/.exec(xml.slice(xml.indexOf('Board meeting')))[0];
  assert.match(written, /^<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"\/><w:tblBorders>.*<\/w:tblPr><w:tblGrid>(<w:gridCol w:w="3008"\/>){3}<\/w:tblGrid><w:tr>/);
  const again = await openDocx(await docx.save(tr.doc));
  assert.equal(again.doc.child(1).type.name, 'table');
  assert.equal(again.doc.child(1).child(0).childCount, 3);
});

test('text that XML cannot hold is written as a valid part', async (t) => {
  const cases = [
    ['control codes are dropped', 'a\u0001b\u001fc\u000bd', 'abcd', '<w:t xml:space="preserve">abcd</w:t>'],
    ['a line feed becomes a line break', 'one\ntwo', 'onetwo', '<w:t xml:space="preserve">one</w:t><w:br/><w:t xml:space="preserve">two</w:t>'],
    ['a carriage return and line feed make one break', 'one\r\ntwo', 'onetwo', '<w:t xml:space="preserve">one</w:t><w:br/><w:t xml:space="preserve">two</w:t>'],
    ['a lone surrogate is dropped, a pair kept', 'x\ud800y\ud83d\ude00', 'xy\ud83d\ude00', '<w:t xml:space="preserve">xy\ud83d\ude00</w:t>'],
    ['markup characters are escaped', 'a < b && c > "d"', 'a < b && c > "d"', '<w:t xml:space="preserve">a &lt; b &amp;&amp; c &gt; "d"</w:t>'],
  ];
  const docx = await openDocx(await buildDocx(packageParts(documentXml(''))));
  for (const [name, text, read, xml] of cases) {
    await t.test(name, async () => {
      const doc = schema.nodes.doc.create(null, schema.nodes.paragraph.create(null, schema.text(text)));
      const saved = await docx.save(doc);
      const part = decode((await readParts(saved))['word/document.xml']);
      assert.ok(part.includes(`<w:p><w:r>${xml}</w:r></w:p>`), part);
      const again = await openDocx(saved);
      assert.equal(again.doc.textContent, read);
    });
  }
});

test('a section break in a paragraph is kept once when its properties are taken apart', async () => {
  const body = '<w:p><w:pPr><w:spacing w:after="0"/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr><w:r><w:t>End of section</w:t></w:r></w:p>';
  const docx = await openDocx(await buildDocx(packageParts(documentXml(body))));
  const pPr = docx.doc.child(0).attrs.pPr;
  assert.equal(docx.pPrWithout(pPr, 'sectPr'), '<w:pPr><w:spacing w:after="0"/></w:pPr>');
  assert.equal(docx.pPrWithout('<w:pPr><w:jc w:val="center"/></w:pPr>', 'sectPr'), '<w:pPr><w:jc w:val="center"/></w:pPr>');
});

test('elements the editor does not model survive an edit of their own paragraph', async () => {
  const inline = [
    '<w:fldSimple w:instr=" DATE \\@ &quot;d MMMM yyyy&quot; "><w:r><w:t>12 March 2026</w:t></w:r></w:fldSimple>',
    '<w:ins w:id="3" w:author="Priya" w:date="2026-03-12T10:00:00Z"><w:r><w:t>inserted</w:t></w:r></w:ins>',
    '<w:del w:id="4" w:author="Priya" w:date="2026-03-12T10:00:00Z"><w:r><w:delText>deleted</w:delText></w:r></w:del>',
    '<w:commentRangeStart w:id="7"/>',
    '<w:customXml w:element="party"><w:r><w:t>Acme</w:t></w:r></w:customXml>',
  ];
  const runLevel = [
    '<w:fldChar w:fldCharType="begin"/>',
    '<w:instrText xml:space="preserve"> PAGE </w:instrText>',
    '<w:footnoteReference w:id="2"/>',
    '<mc:AlternateContent><mc:Choice Requires="w14"><w:t>choice</w:t></mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent>',
  ];
  const body = `<w:p><w:r><w:t xml:space="preserve">Dated </w:t></w:r>${inline.join('')}` +
    `<w:r w:rsidR="00C3"><w:rPr><w:i/></w:rPr>${runLevel.join('')}<w:t>tail</w:t></w:r></w:p>` +
    '<w:altChunk r:id="rId99"/><w:customXml w:element="block"><w:p><w:r><w:t>Block</w:t></w:r></w:p></w:customXml>';
  const docx = await openDocx(await buildDocx(packageParts(documentXml(body))));
  assert.equal(docx.doc.child(0).textContent.startsWith('Dated '), true);
  const state = EditorState.create({ doc: docx.doc });
  const tr = state.tr.insertText('Minutes ', 1);
  const xml = decode((await readParts(await docx.save(tr.doc)))['word/document.xml']);
  assert.ok(xml.includes('<w:t xml:space="preserve">Minutes Dated </w:t>'));
  for (const el of inline) assert.ok(xml.includes(el), el);
  // Run-level elements keep their run's properties.
  for (const el of runLevel) assert.ok(xml.includes(`<w:r w:rsidR="00C3"><w:rPr><w:i/></w:rPr>${el}</w:r>`), el);
  assert.ok(xml.includes('<w:r><w:rPr><w:i/></w:rPr><w:t xml:space="preserve">tail</w:t></w:r>'));
  assert.ok(xml.includes('<w:altChunk r:id="rId99"/><w:customXml w:element="block"><w:p><w:r><w:t>Block</w:t></w:r></w:p></w:customXml>'));
  // What they show reads back as text; hidden ones (deletions, field codes) do not.
  assert.equal(docx.markdown(tr.doc), 'Minutes Dated 12 March 2026insertedAcmechoice*tail*\n\nBlock');
});
