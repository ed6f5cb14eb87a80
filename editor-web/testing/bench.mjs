// Times opening and saving a 50-page minutes document in the page's Word code (no rendering):
// node testing/bench.mjs
import { EditorState } from 'prosemirror-state';
import { openDocx } from '../src/docx.js';
import { buildDocx, packageParts, documentXml } from './fixtures.mjs';

const p = (text, pPr = '') => `<w:p>${pPr ? `<w:pPr>${pPr}</w:pPr>` : ''}${text}</w:p>`;
const r = (text, rPr = '') => `<w:r>${rPr ? `<w:rPr>${rPr}</w:rPr>` : ''}<w:t xml:space="preserve">${text}</w:t></w:r>`;
const sentence = 'The board discussed the item at length and agreed the proposal subject to the conditions noted. ';
let body = '';
// About 50 A4 pages: a heading, eight paragraphs, a list and a table per page.
for (let page = 1; page <= 50; page++) {
  body += p(r(`Item ${page}: Matters arising`), '<w:pStyle w:val="Heading2"/>');
  for (let i = 0; i < 8; i++) body += p(r(sentence.repeat(2)) + r('Resolved', '<w:b/>') + r(` that item ${page}.${i} be approved.`));
  for (let i = 0; i < 4; i++) body += p(r(`Action ${i + 1} for item ${page}`), '<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>');
  body += `<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4513"/><w:gridCol w:w="4513"/></w:tblGrid>${
    `<w:tr><w:tc>${p(r('Owner'))}</w:tc><w:tc>${p(r('Due date'))}</w:tc></w:tr>`.repeat(3)}</w:tbl>`;
}
const bytes = await buildDocx(packageParts(documentXml(body)));
if (process.argv[2]) {
  const { writeFileSync } = await import('node:fs');
  writeFileSync(process.argv[2], bytes);
}

const time = async (fn) => {
  const t0 = performance.now();
  const out = await fn();
  return [performance.now() - t0, out];
};
// Warm the code paths once, as the editor page is warm when a document arrives.
await openDocx(bytes);
const [openMs, docx] = await time(() => openDocx(bytes));
const state = EditorState.create({ doc: docx.doc });
const tr = state.tr.insertText(' Edited.', 5);
const [saveMs, saved] = await time(() => docx.save(tr.doc));
const [mdMs, md] = await time(() => docx.markdown(tr.doc));
console.log(`document: ${bytes.length} bytes, ${docx.doc.childCount} blocks, markdown ${md.length} chars`);
console.log(`open ${openMs.toFixed(0)} ms (goal 1000 ms, ${(openMs / 1000).toFixed(2)} of it)`);
console.log(`save ${saveMs.toFixed(0)} ms (goal 500 ms, ${(saveMs / 500).toFixed(2)} of it), ${saved.length} bytes`);
console.log(`markdown read-back ${mdMs.toFixed(0)} ms`);
