// Finding text in the document: within one paragraph at a time, across runs and marks. A line break reads as "\n",
// any other inline leaf as one placeholder character.

function paragraphText(node) {
  return node.textBetween(0, node.content.size, '\n', (leaf) => (leaf.type.name === 'hard_break' ? '\n' : '\ufffc'));
}

// Document positions of character offsets inside a textblock starting at `pos`.
function positions(node, pos) {
  const out = [];
  node.forEach((child, offset) => {
    const start = pos + 1 + offset;
    if (child.isText) for (let i = 0; i < child.text.length; i++) out.push(start + i);
    else out.push(start);
  });
  out.push(pos + 1 + node.content.size);
  return out;
}

// Every match of `query` as { from, to }, in document order; at most `limit` of them.
export function findAll(doc, query, { caseSensitive = false, limit = 10000 } = {}) {
  const out = [];
  if (!query) return out;
  const needle = caseSensitive ? query : query.toLowerCase();
  doc.descendants((node, pos) => {
    if (out.length >= limit) return false;
    if (!node.isTextblock) return true;
    let text = paragraphText(node);
    if (!caseSensitive) {
      // Lower-casing that changes the length (a few special letters) would shift positions: match exactly then.
      const lower = text.toLowerCase();
      if (lower.length === text.length) text = lower;
    }
    let at = text.indexOf(needle);
    if (at < 0) return false;
    const map = positions(node, pos);
    while (at >= 0 && out.length < limit) {
      out.push({ from: map[at], to: map[at + needle.length] });
      at = text.indexOf(needle, at + Math.max(1, needle.length));
    }
    return false;
  });
  return out;
}

export function findFirst(doc, query, options = {}) {
  return findAll(doc, query, { caseSensitive: true, ...options, limit: 1 })[0] || null;
}
