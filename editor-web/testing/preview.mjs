// Serves the built page on loopback with a stand-in desktop host and a sample minutes document, for looking at the
// page in a browser: node testing/preview.mjs <built folder> [port]
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { buildDocx, packageParts, documentXml } from './fixtures.mjs';

const dir = process.argv[2];
const port = Number(process.argv[3] || 0);

const p = (text, pPr = '') => `<w:p>${pPr ? `<w:pPr>${pPr}</w:pPr>` : ''}${text}</w:p>`;
const r = (text, rPr = '') => `<w:r>${rPr ? `<w:rPr>${rPr}</w:rPr>` : ''}<w:t xml:space="preserve">${text}</w:t></w:r>`;
const style = (id) => `<w:pStyle w:val="${id}"/>`;
const num = (id, lvl = 0) => `<w:numPr><w:ilvl w:val="${lvl}"/><w:numId w:val="${id}"/></w:numPr>`;
const cell = (inner, w = 4513) => `<w:tc><w:tcPr><w:tcW w:w="${w}" w:type="dxa"/></w:tcPr>${inner}</w:tc>`;
const body = [
  p(r('Minutes of the Board Meeting'), style('Heading1')),
  p(r('Held on 12 March 2026 at 10:00 at the registered office. ') + r('Quorum present.', '<w:i/>')),
  p(r('Attendees'), style('Heading2')),
  p(r('Jane Doe, Chair'), num(1)), p(r('Sam Lee, Director'), num(1)), p(r('Priya Shah, Company Secretary'), num(1)),
  p(r('Resolutions'), style('Heading2')),
  p(r('The board ') + r('approved', '<w:b/>') + r(' the annual budget for 2026.'), num(2)),
  p(r('The board noted the auditor’s report and ') + r('resolved', '<w:b/>') + r(' to adopt the accounts.'), num(2)),
  p(r('Action points'), style('Heading2')),
  `<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4513"/><w:gridCol w:w="4513"/></w:tblGrid>` +
    `<w:tr>${cell(p(r('Action', '<w:b/>')))}${cell(p(r('Owner', '<w:b/>')))}</w:tr>` +
    `<w:tr>${cell(p(r('Circulate the signed accounts')))}${cell(p(r('Priya Shah')))}</w:tr>` +
    `<w:tr>${cell(p(r('Book the AGM venue')))}${cell(p(r('Sam Lee')))}</w:tr></w:tbl>`,
  p(r('There being no further business, the meeting closed at 11:40.')),
  p('<w:r><w:t>Signed</w:t><w:br/><w:t>Chair</w:t></w:r>'),
].join('');

// A letterhead mark: a blue bar with a lighter square, as a real PNG.
function png(width, height, pixel) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(td));
    return Buffer.concat([len, td, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = [0];
    for (let x = 0; x < width; x++) row.push(...pixel(x, y));
    rows.push(Buffer.from(row));
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}
const logo = png(100, 50, (x, y) => (x > 8 && x < 42 && y > 8 && y < 42 ? [0x9c, 0xc3, 0xf0] : [0x1b, 0x5f, 0xaa]));
const docx = await buildDocx({ ...packageParts(documentXml(body)), 'word/media/image1.png': logo });

const harness = `<script>
(() => {
  const reply = (id, ok, value) => setTimeout(() => window.__desktopReply(id, ok, value), 5);
  const answers = {
    consumePendingOpenDocx: () => (window.__consumed ? null : (window.__consumed = true, { path: 'boardlyn://minutes/k1/Board minutes.docx', name: 'Board minutes.docx', hash: '', dataUrl: new URLSearchParams(location.search).get('doc') === 'bad' ? '/__open/bad.docx' : '/__open/doc.docx' })),
    saveDocx: (args) => ({ ok: true, path: args[0] }),
    getAutoSaveDefault: () => ({ on: true, updatedAt: 0 }),
    resolveChat: () => ({ projectId: 'boardlyn', chatId: 'demo' }),
    loadChat: () => [],
    appendChat: () => null,
    documentShown: () => null,
  };
  window.__saves = 0;
  window.webkit = { messageHandlers: {
    desktop: { postMessage(msg) {
      if (msg.name === 'saveDocx') window.__saves++;
      const f = answers[msg.name];
      if (f) reply(msg.id, true, f(msg.args)); else reply(msg.id, false, msg.name + ': not available in Boardlyn yet');
    } },
    pelmarModel: { postMessage(body) {
      return new Promise((resolve) => {
        const parts = ['I tightened ', 'the wording of ', 'the closing line.'];
        parts.forEach((t, i) => setTimeout(() => window.__pelmarDelta(body.stream, t), 20 * (i + 1)));
        setTimeout(() => resolve({ reply: 'I tightened the wording of the closing line. See https://example.com/style for the house style.', edits: [{ find: 'There being no further business, the meeting closed', replace: 'The meeting closed' }] }), 120);
      });
    } },
  } };
  const scenario = new URLSearchParams(location.search).get('scenario');
  const log = (k, v) => { (window.__results = window.__results || {})[k] = v; document.documentElement.setAttribute('data-results', JSON.stringify(window.__results)); };
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  window.addEventListener('load', async () => {
    try {
    for (let i = 0; i < 200 && !document.body.innerText.includes('Opened '); i++) await wait(25);
    if (scenario === 'assistant') {
      document.querySelector('.assistant-toggle').click();
      document.querySelector('.assistant-input').value = 'Tighten the closing line';
      document.querySelector('.assistant-send').click();
      await wait(400);
    }
    if (scenario === 'edit') {
      const p = document.querySelectorAll('.doc p')[1];
      const sel = getSelection();
      sel.collapse(p.lastChild, p.lastChild.textContent.length);
      document.execCommand('insertText', false, ' Edited here.');
      await wait(50);
      log('dirtyAfterEdit', window.pelmarDocs.dirty());
      await wait(2500);
      log('saves', window.__saves);
      log('dirtyAfterSave', window.pelmarDocs.dirty());
      log('markdownHasEdit', window.pelmarDocs.markdown().includes('Edited here.'));
      log('zoom', window.pelmarDocs.run('zoom-100'));
      log('unknown', window.pelmarDocs.run('nope'));
    }
    if (scenario === 'apply') {
      document.querySelector('.assistant-toggle').click();
      document.querySelector('.assistant-input').value = 'Tighten the closing line';
      document.querySelector('.assistant-send').click();
      await wait(400);
      document.querySelector('.assistant-apply').click();
      await wait(50);
      log('applied', document.querySelector('.assistant-apply').textContent);
      log('closing', window.pelmarDocs.markdown().includes('The meeting closed at 11:40.'));
      document.querySelector('[data-cmd="undo"]').click();
      await wait(50);
      log('undone', window.pelmarDocs.markdown().includes('There being no further business'));
    }
    if (scenario === 'tab') {
      const cells = document.querySelectorAll('.doc td');
      const last = cells[cells.length - 1].querySelector('p');
      getSelection().collapse(last.firstChild, 1);
      const key = (shift) => document.querySelector('.doc').dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', shiftKey: shift, bubbles: true, cancelable: true }));
      key(false);
      await wait(50);
      log('rows', document.querySelectorAll('.doc tr').length);
      key(true);
      key(true);
      await wait(50);
      log('cell', getSelection().anchorNode.textContent);
      document.execCommand('insertText', false, 'X');
      await wait(50);
      log('md', window.pelmarDocs.markdown().split('Action points')[1]);
    }
    if (scenario === 'find') {
      const ctrl = (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true }));
      document.querySelector('.doc').focus();
      ctrl('h');
      const input = document.querySelector('.find-input');
      input.value = 'the board';
      input.dispatchEvent(new Event('input'));
      await wait(50);
      log('count', document.querySelector('.find-count').textContent);
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      await wait(50);
      log('count2', document.querySelector('.find-count').textContent);
      log('marks', document.querySelectorAll('.doc .find-match').length);
      document.querySelectorAll('.find-input')[1].value = 'the Board';
      if (new URLSearchParams(location.search).get('replace') === 'all') {
        [...document.querySelectorAll('.find-button')].find((b) => b.textContent === 'All').click();
        await wait(50);
        log('after', document.querySelector('.find-count').textContent);
        log('md', window.pelmarDocs.markdown().match(/the Board/g).length);
      }
    }
    if (scenario === 'enter') {
      const press = (key, extra = {}) => document.querySelector('.doc').dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra }));
      const li = [...document.querySelectorAll('.doc p')].find((p) => p.textContent === 'Priya Shah, Company Secretary');
      getSelection().collapse(li.lastChild, li.lastChild.textContent.length);
      press('Enter');
      document.execCommand('insertText', false, 'Alex Kim, Observer');
      press('Enter');
      press('Enter');
      document.execCommand('insertText', false, 'Apologies: none.');
      const h2 = [...document.querySelectorAll('.doc h2')].find((p) => p.textContent === 'Resolutions');
      getSelection().collapse(h2.lastChild, h2.lastChild.textContent.length);
      press('Enter');
      document.execCommand('insertText', false, 'Two resolutions were passed.');
      press('Enter', { shiftKey: true });
      document.execCommand('insertText', false, 'Both unanimously.');
      press('1', { ctrlKey: true, altKey: true });
      await wait(50);
      log('md', window.pelmarDocs.markdown().split('Attendees')[1].split('1. The board')[0]);
    }
    log('done', true);
    } catch (e) { log('error', String(e && e.stack || e)); }
  });
})();
</script>`;

const server = http.createServer(async (req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  if (path === '/__open/bad.docx') {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    res.end('this is not a Word document');
    return;
  }
  if (path === '/__open/doc.docx') {
    res.writeHead(200, { 'Content-Type': 'application/vnd.openxmlformats-officedocument.wordprocessingml.document' });
    res.end(Buffer.from(docx));
    return;
  }
  const name = path === '/' ? 'index.html' : path.split('/').pop();
  try {
    let data = await readFile(join(dir, name));
    if (name === 'index.html') data = data.toString().replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, '').replace('<script src="editor.js">', `${harness}<script src="editor.js">`);
    const type = { html: 'text/html', js: 'text/javascript', css: 'text/css' }[name.split('.').pop()] || 'application/octet-stream';
    res.writeHead(200, { 'Content-Type': type });
    res.end(data);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
server.listen(port, '127.0.0.1', () => console.log(`http://127.0.0.1:${server.address().port}/`));
