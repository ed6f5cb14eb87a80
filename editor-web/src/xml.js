// A small XML reader and writer for the Word package parts. It keeps every element's source span so that parts of
// a document the editor does not understand can be written back exactly as they were read.

const isSpace = (c) => c === 32 || c === 9 || c === 10 || c === 13;
const isNameEnd = (c) => isSpace(c) || c === 47 || c === 62;

export class XmlError extends Error {}

function decodeEntities(text) {
  if (text.indexOf('&') < 0) return text;
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|lt|gt|amp|quot|apos);/g, (m, e) => {
    switch (e) {
      case 'lt': return '<';
      case 'gt': return '>';
      case 'amp': return '&';
      case 'quot': return '"';
      case 'apos': return "'";
      default: {
        const code = e[1] === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
        return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : m;
      }
    }
  });
}

export function escapeText(text) {
  return text.replace(/[&<>]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : '&gt;'));
}

export function escapeAttr(text) {
  return text.replace(/[&<>"\n\r\t]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', '\n': '&#10;', '\r': '&#13;', '\t': '&#9;' })[c]);
}

// Parses a whole part or a fragment. Returns the top-level nodes:
//   element: { type: 'el', name, attrs: [[name, value]], children, start, end, src }
//   text:    { type: 'text', text, start, end }
//   other:   { type: 'raw', start, end }  (declarations, comments, CDATA, processing instructions)
// `src` is the string parsed, so `src.slice(node.start, node.end)` is a node's exact source.
export function parseXml(src) {
  const root = { type: 'el', name: '#root', attrs: [], children: [], start: 0, end: src.length, src };
  const stack = [root];
  let i = 0;
  const n = src.length;
  while (i < n) {
    const lt = src.indexOf('<', i);
    const top = stack[stack.length - 1];
    if (lt < 0 || lt > i) {
      const end = lt < 0 ? n : lt;
      top.children.push({ type: 'text', text: decodeEntities(src.slice(i, end)), start: i, end });
      i = end;
      continue;
    }
    if (src.startsWith('<!--', i)) {
      const close = src.indexOf('-->', i + 4);
      if (close < 0) throw new XmlError('Unclosed comment');
      top.children.push({ type: 'raw', start: i, end: close + 3 });
      i = close + 3;
    } else if (src.startsWith('<![CDATA[', i)) {
      const close = src.indexOf(']]>', i + 9);
      if (close < 0) throw new XmlError('Unclosed CDATA section');
      top.children.push({ type: 'text', text: src.slice(i + 9, close), start: i, end: close + 3, cdata: true });
      i = close + 3;
    } else if (src.startsWith('<?', i)) {
      const close = src.indexOf('?>', i + 2);
      if (close < 0) throw new XmlError('Unclosed processing instruction');
      top.children.push({ type: 'raw', start: i, end: close + 2 });
      i = close + 2;
    } else if (src.startsWith('<!', i)) {
      const close = src.indexOf('>', i + 2);
      if (close < 0) throw new XmlError('Unclosed declaration');
      top.children.push({ type: 'raw', start: i, end: close + 1 });
      i = close + 1;
    } else if (src[i + 1] === '/') {
      const close = src.indexOf('>', i + 2);
      if (close < 0) throw new XmlError('Unclosed end tag');
      const name = src.slice(i + 2, close).trim();
      if (stack.length < 2 || top.name !== name) throw new XmlError(`Unexpected </${name}>`);
      top.end = close + 1;
      top.innerEnd = i;
      stack.pop();
      i = close + 1;
    } else {
      let j = i + 1;
      while (j < n && !isNameEnd(src.charCodeAt(j))) j++;
      const name = src.slice(i + 1, j);
      if (!name) throw new XmlError('Empty tag name');
      const el = { type: 'el', name, attrs: [], children: [], start: i, end: -1, src };
      // attributes
      for (;;) {
        while (j < n && isSpace(src.charCodeAt(j))) j++;
        if (j >= n) throw new XmlError(`Unclosed <${name}>`);
        const c = src.charCodeAt(j);
        if (c === 47 /* / */ && src.charCodeAt(j + 1) === 62 /* > */) {
          el.end = j + 2;
          el.innerStart = el.innerEnd = j;
          el.selfClosing = true;
          j += 2;
          break;
        }
        if (c === 62 /* > */) {
          el.innerStart = j + 1;
          j += 1;
          break;
        }
        const eq = src.indexOf('=', j);
        if (eq < 0) throw new XmlError(`Bad attribute in <${name}>`);
        const attrName = src.slice(j, eq).trim();
        let q = eq + 1;
        while (q < n && isSpace(src.charCodeAt(q))) q++;
        const quote = src[q];
        if (quote !== '"' && quote !== "'") throw new XmlError(`Unquoted attribute in <${name}>`);
        const qEnd = src.indexOf(quote, q + 1);
        if (qEnd < 0) throw new XmlError(`Unclosed attribute in <${name}>`);
        el.attrs.push([attrName, decodeEntities(src.slice(q + 1, qEnd))]);
        j = qEnd + 1;
      }
      top.children.push(el);
      if (!el.selfClosing) stack.push(el);
      i = j;
    }
  }
  if (stack.length !== 1) throw new XmlError(`Unclosed <${stack[stack.length - 1].name}>`);
  return root;
}

export function elements(el) {
  return el.children.filter((c) => c.type === 'el');
}

export function attr(el, name) {
  if (!el) return null;
  for (const [k, v] of el.attrs) if (k === name) return v;
  return null;
}

export function sourceOf(node) {
  return node.src.slice(node.start, node.end);
}

// Text content of an element (for labels and read-back of parts kept verbatim): the text of its `t` elements, tabs
// and breaks, one line per paragraph.
export function textOf(el, prefix) {
  let out = '';
  const walk = (node) => {
    for (const c of node.children) {
      if (c.type === 'text') {
        if (node.name === `${prefix}:t`) out += c.text;
      } else if (c.type === 'el') {
        if (c.name === `${prefix}:tab`) out += '\t';
        else if (c.name === `${prefix}:br` || c.name === `${prefix}:cr`) out += '\n';
        else if (c.name.endsWith(':Fallback')) continue; // alternate content shows its first choice
        else {
          walk(c);
          if (c.name === `${prefix}:p` && out && !out.endsWith('\n')) out += '\n';
        }
      }
    }
  };
  walk(el);
  return out.replace(/\n+$/, '');
}

// Writes an element built in memory: { name, attrs: [[k, v]], children: [element | { text }] }, or parsed nodes
// (those are written from their source).
export function writeXml(node) {
  if (node.src !== undefined && node.start !== undefined) return node.src.slice(node.start, node.end);
  if (node.text !== undefined) return escapeText(node.text);
  if (node.raw !== undefined) return node.raw;
  let out = `<${node.name}`;
  for (const [k, v] of node.attrs || []) out += ` ${k}="${escapeAttr(v)}"`;
  const kids = node.children || [];
  if (!kids.length) return `${out}/>`;
  out += '>';
  for (const c of kids) out += writeXml(c);
  return `${out}</${node.name}>`;
}
