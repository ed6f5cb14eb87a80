// Reads an editor document back as Markdown: headings, paragraphs, bold and italic, bullet and numbered lists,
// tables (as pipe tables) and line breaks. `look` tells headings and lists apart (the open Word document); without
// it every paragraph is plain.

const plainLook = { headingLevel: () => 0, listOf: () => null };

function escapeInline(text) {
  return text.replace(/[\\*_`]/g, (c) => `\\${c}`);
}

// The start of a line that would otherwise read as a heading, a quote, a list item ("- ", "+ ", "2. ", "3) ") or a
// rule or heading underline ("---", "==="): the paragraph stays a paragraph when the Markdown is read again.
function escapeLineStart(line) {
  return line
    .replace(/^(\s*)(#{1,6}(?=\s|$)|>|[-+](?=\s|$)|[-=]+(?=\s*$))/, '$1\\$2')
    .replace(/^(\s*\d{1,9})([.)])(?=\s|$)/, '$1\\$2');
}

// Inline content: emphasis kept properly nested, whitespace moved outside the markers so that they still count.
function inlineMarkdown(node, { inTable = false } = {}) {
  const segments = [];
  node.forEach((child) => {
    const bold = child.marks.some((m) => m.type.name === 'bold');
    const italic = child.marks.some((m) => m.type.name === 'italic');
    const link = child.marks.find((m) => m.type.name === 'link');
    const href = link && /^https?:\/\//i.test(link.attrs.href || '') ? link.attrs.href : null;
    let text;
    if (child.isText) text = escapeInline(child.text.replace(/\t/g, ' '));
    else if (child.type.name === 'hard_break') text = inTable ? '<br>' : '  \n';
    else if (child.type.name === 'raw_inline') text = child.attrs.image ? '' : escapeInline(child.attrs.label.replace(/\s+/g, ' '));
    else text = '';
    if (!text) return;
    const last = segments[segments.length - 1];
    if (last && last.bold === bold && last.italic === italic && last.href === href) last.text += text;
    else segments.push({ text, bold, italic, href });
  });

  let out = '';
  const open = []; // '**' and '*' currently open, outermost first
  const closeTo = (depth) => {
    const trailing = /\s*$/.exec(out)[0];
    out = out.slice(0, out.length - trailing.length);
    while (open.length > depth) out += open.pop();
    out += trailing;
  };
  for (const seg of segments) {
    if (!seg.text.trim()) {
      out += seg.text;
      continue;
    }
    const want = [seg.bold && '**', seg.italic && '*'].filter(Boolean);
    let keep = 0;
    while (keep < open.length && keep < want.length && open[keep] === want[keep]) keep++;
    closeTo(keep);
    const lead = /^\s*/.exec(seg.text)[0];
    out += lead;
    for (const m of want.slice(keep)) {
      out += m;
      open.push(m);
    }
    let body = seg.text.slice(lead.length);
    if (seg.href) {
      const trail = /\s*$/.exec(body)[0];
      body = `[${body.slice(0, body.length - trail.length)}](${seg.href.replace(/[()\s]/g, encodeURIComponent)})${trail}`;
    }
    out += body;
  }
  closeTo(0);
  return out;
}

function listMarker(list, counters) {
  if (list.format === 'bullet' || list.format === 'none') return '-';
  const key = list.numId;
  const counts = counters.get(key) || [];
  counts.length = list.ilvl + 1;
  counts[list.ilvl] = (counts[list.ilvl] ?? list.start - 1) + 1;
  counters.set(key, counts);
  return `${counts[list.ilvl]}.`;
}

function tableMarkdown(table) {
  const rows = [];
  table.forEach((row) => {
    const cells = [];
    row.forEach((cell) => {
      const parts = [];
      cell.forEach((block) => {
        if (block.type.name === 'paragraph') parts.push(inlineMarkdown(block, { inTable: true }).trim());
        else if (block.type.name === 'raw_block') parts.push(escapeInline(block.attrs.label));
        else if (block.type.name === 'table') parts.push(escapeInline(block.textContent));
      });
      cells.push(parts.filter(Boolean).join('<br>').replace(/\|/g, '\\|').replace(/\n/g, ' '));
      for (let i = 1; i < cell.attrs.colspan; i++) cells.push('');
    });
    rows.push(cells);
  });
  const width = Math.max(...rows.map((r) => r.length));
  const line = (cells) => `| ${[...cells, ...Array(width - cells.length).fill('')].join(' | ')} |`;
  const out = [line(rows[0]), line(Array(width).fill('---'))];
  for (const r of rows.slice(1)) out.push(line(r));
  return out.join('\n');
}

export function toMarkdown(doc, look = plainLook) {
  const blocks = []; // { text, list }
  const counters = new Map();
  doc.forEach((node) => {
    if (node.type.name === 'paragraph') {
      const level = look.headingLevel(node.attrs.style);
      const text = inlineMarkdown(node);
      if (!text.trim()) return;
      if (level) {
        blocks.push({ text: `${'#'.repeat(level)} ${text.replace(/ {2}\n/g, ' ').trim()}`, list: false });
        return;
      }
      const list = look.listOf(node.attrs);
      if (list) {
        const marker = listMarker(list, counters);
        const indent = ' '.repeat(list.ilvl * (marker === '-' ? 2 : 3));
        const body = text.trim().split('\n').map((l, i) => (i ? `${indent}${' '.repeat(marker.length + 1)}${l}` : l)).join('\n');
        blocks.push({ text: `${indent}${marker} ${body}`, list: true });
        return;
      }
      blocks.push({ text: text.trim().split('\n').map(escapeLineStart).join('\n'), list: false });
    } else if (node.type.name === 'table') {
      blocks.push({ text: tableMarkdown(node), list: false });
    } else if (node.type.name === 'raw_block' && node.attrs.label.trim()) {
      blocks.push({ text: escapeLineStart(escapeInline(node.attrs.label.trim())), list: false });
    }
  });
  let out = '';
  blocks.forEach((b, i) => {
    if (i) out += b.list && blocks[i - 1].list ? '\n' : '\n\n';
    out += b.text;
  });
  return out;
}
