// Reads a Word package into the editor's document and writes it back. Only the body of the main document part is
// ever rewritten; every other part (headers, footers, images, styles, numbering, settings, relationships) and the
// rest of the main part (namespaces, background, the final section properties) go back byte for byte. Body elements
// that the editor does not edit are kept as their original XML, and so is every paragraph or table left unedited.
import JSZip from 'jszip';
import { parseXml, elements, attr, sourceOf, textOf, writeXml, escapeText, escapeAttr, XmlError } from './xml.js';
import { schema } from './schema.js';
import { toMarkdown } from './markdown.js';

const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const R_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const EMU_PER_PX = 9525;
const TWIPS_PER_PX = 15;

export class DocxError extends Error {}

// Outside XML 1.0's character range: C0 controls other than tab and line ends, lone surrogates, U+FFFE and U+FFFF.
// eslint-disable-next-line no-control-regex -- matching control characters is the point
const INVALID_XML = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

// Schema order of the paragraph and run properties: Word rejects a document whose properties are out of order.
const P_PR_ORDER = ['pStyle', 'keepNext', 'keepLines', 'pageBreakBefore', 'framePr', 'widowControl', 'numPr',
  'suppressLineNumbers', 'pBdr', 'shd', 'tabs', 'suppressAutoHyphens', 'kinsoku', 'wordWrap', 'overflowPunct',
  'topLinePunct', 'autoSpaceDE', 'autoSpaceDN', 'bidi', 'adjustRightInd', 'snapToGrid', 'spacing', 'ind',
  'contextualSpacing', 'mirrorIndents', 'suppressOverlap', 'jc', 'textDirection', 'textAlignment',
  'textboxTightWrap', 'outlineLvl', 'divId', 'cnfStyle', 'rPr', 'sectPr', 'pPrChange'];
const R_PR_ORDER = ['rStyle', 'rFonts', 'b', 'bCs', 'i', 'iCs', 'caps', 'smallCaps', 'strike', 'dstrike', 'outline',
  'shadow', 'emboss', 'imprint', 'noProof', 'snapToGrid', 'vanish', 'webHidden', 'color', 'spacing', 'w', 'kern',
  'position', 'sz', 'szCs', 'highlight', 'u', 'effect', 'bdr', 'shd', 'fitText', 'vertAlign', 'rtl', 'cs', 'em',
  'lang', 'eastAsianLayout', 'specVanish', 'oMath', 'rPrChange'];

function localName(name) {
  const c = name.indexOf(':');
  return c < 0 ? name : name.slice(c + 1);
}

function isOn(el, val) {
  const v = attr(el, val);
  return v === null || !/^(0|false|off)$/i.test(v);
}

function descendants(el, local, out = []) {
  for (const c of el.children) {
    if (c.type !== 'el') continue;
    if (localName(c.name) === local) out.push(c);
    descendants(c, local, out);
  }
  return out;
}

function prefixFor(root, ns, fallback) {
  for (const [k, v] of root.attrs) if (v === ns && k.startsWith('xmlns:')) return k.slice(6);
  for (const [k, v] of root.attrs) if (v === ns && k === 'xmlns') return '';
  return fallback;
}

function decodeUtf8(bytes) {
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
}

function resolveTarget(base, target) {
  if (target.startsWith('/')) return target.slice(1);
  const parts = base.split('/').slice(0, -1);
  for (const p of target.split('/')) {
    if (p === '..') parts.pop();
    else if (p !== '.' && p !== '') parts.push(p);
  }
  return parts.join('/');
}

function relsPathFor(part) {
  const slash = part.lastIndexOf('/');
  return `${part.slice(0, slash + 1)}_rels/${part.slice(slash + 1)}.rels`;
}

async function readRels(zip, part) {
  const rels = new Map();
  const file = zip.file(relsPathFor(part));
  if (!file) return rels;
  const root = parseXml(decodeUtf8(await file.async('uint8array')));
  for (const rel of descendants(root, 'Relationship')) {
    const target = attr(rel, 'Target') || '';
    const external = attr(rel, 'TargetMode') === 'External';
    rels.set(attr(rel, 'Id'), {
      type: attr(rel, 'Type') || '',
      target,
      external,
      path: external ? null : resolveTarget(part, target),
    });
  }
  return rels;
}

// Opens a Word package. Fails with DocxError when the bytes are not a readable Word document.
export async function openDocx(bytes) {
  let zip;
  try {
    zip = await JSZip.loadAsync(bytes);
  } catch {
    throw new DocxError('This file isn’t a Word document.');
  }
  const pkgRels = await readRels(zip, '');
  let main = 'word/document.xml';
  for (const rel of pkgRels.values()) if (/\/officeDocument$/.test(rel.type) && rel.path) main = rel.path;
  const mainFile = zip.file(main);
  if (!mainFile) throw new DocxError('This file isn’t a Word document.');
  const mainBytes = await mainFile.async('uint8array');
  const doc = new DocxDocument(zip, main, decodeUtf8(mainBytes), mainBytes);
  await doc.load();
  return doc;
}

class DocxDocument {
  constructor(zip, path, text, bytes) {
    this.zip = zip;
    this.path = path;
    this.text = text;
    this.originalBytes = bytes;
    this.kept = new WeakMap(); // editor node → its XML as read, for nodes that come back unedited
    this.styles = new Map();
    this.numbering = new Map();
    this.rels = new Map();
    this.images = new Set();
    this.page = null;
    this.rprCache = new Map();
  }

  async load() {
    let root;
    try {
      root = parseXml(this.text);
    } catch (e) {
      if (e instanceof XmlError) throw new DocxError('The document’s text can’t be read.');
      throw e;
    }
    const top = elements(root)[0];
    if (!top || localName(top.name) !== 'document') throw new DocxError('The document’s text can’t be read.');
    this.w = prefixFor(top, W_NS, 'w');
    this.r = prefixFor(top, R_NS, 'r');
    const body = elements(top).find((e) => e.name === this.q('body'));
    if (!body || body.selfClosing) throw new DocxError('The document has no body.');
    this.rels = await readRels(this.zip, this.path);
    await this.loadStyles();
    await this.loadNumbering();

    const blocks = elements(body);
    let end = body.innerEnd;
    const last = blocks[blocks.length - 1];
    if (last && last.name === this.q('sectPr')) {
      end = last.start;
      blocks.pop();
      this.page = this.readPage(last);
    }
    this.head = this.text.slice(0, body.innerStart);
    this.tail = this.text.slice(end);
    const nodes = blocks.map((b) => this.readBlock(b));
    if (!nodes.length) nodes.push(schema.nodes.paragraph.create());
    this.doc = schema.nodes.doc.create(null, nodes);
    this.page = this.page || this.readPage(null);
  }

  q(local) {
    return this.w ? `${this.w}:${local}` : local;
  }

  child(el, local) {
    if (!el) return null;
    const name = this.q(local);
    for (const c of el.children) if (c.type === 'el' && c.name === name) return c;
    return null;
  }

  val(el) {
    return attr(el, this.q('val'));
  }

  // ---- package parts the look depends on (read only) ----

  partPath(typeSuffix) {
    for (const rel of this.rels.values()) if (rel.type.endsWith(typeSuffix) && rel.path) return rel.path;
    return null;
  }

  async partRoot(path) {
    const file = path && this.zip.file(path);
    if (!file) return null;
    try {
      return parseXml(decodeUtf8(await file.async('uint8array')));
    } catch {
      return null;
    }
  }

  async loadStyles() {
    const root = await this.partRoot(this.partPath('/styles'));
    this.defaults = { rPr: null, pPr: null };
    if (!root) return;
    const top = elements(root)[0];
    const w = prefixFor(top, W_NS, 'w');
    const q = (l) => (w ? `${w}:${l}` : l);
    const kid = (el, l) => el && el.children.find((c) => c.type === 'el' && c.name === q(l));
    const defs = kid(top, 'docDefaults');
    this.defaults = {
      rPr: kid(kid(defs, 'rPrDefault'), 'rPr') || null,
      pPr: kid(kid(defs, 'pPrDefault'), 'pPr') || null,
    };
    for (const st of elements(top).filter((e) => e.name === q('style'))) {
      const id = attr(st, q('styleId'));
      if (!id) continue;
      const name = attr(kid(st, 'name'), q('val')) || id;
      this.styles.set(id, {
        id,
        name,
        type: attr(st, q('type')) || 'paragraph',
        isDefault: /^(1|true|on)$/.test(attr(st, q('default')) || ''),
        basedOn: attr(kid(st, 'basedOn'), q('val')),
        hidden: !!(kid(st, 'semiHidden') || kid(st, 'hidden')),
        quick: !!kid(st, 'qFormat'),
        pPr: kid(st, 'pPr') || null,
        rPr: kid(st, 'rPr') || null,
        w: q,
      });
      if (this.styles.get(id).isDefault && this.styles.get(id).type === 'paragraph') this.defaultStyle = id;
    }
  }

  async loadNumbering() {
    const root = await this.partRoot(this.partPath('/numbering'));
    if (!root) return;
    const top = elements(root)[0];
    const w = prefixFor(top, W_NS, 'w');
    const q = (l) => (w ? `${w}:${l}` : l);
    const kid = (el, l) => el && el.children.find((c) => c.type === 'el' && c.name === q(l));
    const abstract = new Map();
    for (const a of elements(top).filter((e) => e.name === q('abstractNum'))) {
      const levels = new Map();
      for (const lvl of elements(a).filter((e) => e.name === q('lvl'))) {
        levels.set(Number(attr(lvl, q('ilvl')) || 0), {
          format: attr(kid(lvl, 'numFmt'), q('val')) || 'decimal',
          text: attr(kid(lvl, 'lvlText'), q('val')) || '',
          start: Number(attr(kid(lvl, 'start'), q('val')) || 1),
        });
      }
      abstract.set(attr(a, q('abstractNumId')), levels);
    }
    for (const n of elements(top).filter((e) => e.name === q('num'))) {
      const levels = abstract.get(attr(kid(n, 'abstractNumId'), q('val')));
      if (levels) this.numbering.set(attr(n, q('numId')), levels);
    }
  }

  readPage(sectPr) {
    const size = this.child(sectPr, 'pgSz');
    const mar = this.child(sectPr, 'pgMar');
    const tw = (el, name, dflt) => {
      const v = Number(attr(el, this.q(name)));
      return (Number.isFinite(v) && v > 0 ? v : dflt) / TWIPS_PER_PX;
    };
    return {
      width: tw(size, 'w', 11906),
      height: tw(size, 'h', 16838),
      top: tw(mar, 'top', 1440),
      right: tw(mar, 'right', 1440),
      bottom: tw(mar, 'bottom', 1440),
      left: tw(mar, 'left', 1440),
      header: tw(mar, 'header', 708),
      footer: tw(mar, 'footer', 708),
      headerPath: this.sectionPart(sectPr, 'headerReference'),
      footerPath: this.sectionPart(sectPr, 'footerReference'),
    };
  }

  sectionPart(sectPr, local) {
    if (!sectPr) return null;
    const refs = elements(sectPr).filter((e) => e.name === this.q(local));
    const ref = refs.find((e) => this.val(e) === null && attr(e, this.q('type')) === 'default') ||
      refs.find((e) => attr(e, this.q('type')) === 'default') || refs[0];
    const rel = ref && this.rels.get(attr(ref, this.r ? `${this.r}:id` : 'id'));
    return rel && rel.path ? rel.path : null;
  }

  // ---- reading the body ----

  keep(node, el) {
    this.kept.set(node, sourceOf(el));
    return node;
  }

  readBlock(el) {
    if (el.name === this.q('p')) return this.keep(this.readParagraph(el), el);
    if (el.name === this.q('tbl')) {
      const table = this.readTable(el);
      if (table) return this.keep(table, el);
    }
    return this.rawBlock(el);
  }

  rawBlock(el) {
    const label = textOf(el, this.w).replace(/\s+/g, ' ').trim();
    return this.keep(schema.nodes.raw_block.create({ xml: sourceOf(el), label }), el);
  }

  readParagraph(el) {
    const pPr = this.child(el, 'pPr');
    const numPr = this.child(pPr, 'numPr');
    const numId = this.val(this.child(numPr, 'numId'));
    const attrs = {
      style: this.val(this.child(pPr, 'pStyle')),
      numId,
      ilvl: Number(this.val(this.child(numPr, 'ilvl')) || 0),
      align: this.val(this.child(pPr, 'jc')),
      pPr: pPr ? sourceOf(pPr) : null,
      pAttrs: el.attrs.length ? el.attrs : null,
    };
    const inline = [];
    for (const c of elements(el)) {
      const local = c.name === this.q(localName(c.name)) ? localName(c.name) : null;
      if (local === 'pPr' || local === 'proofErr') continue;
      if (local === 'r') {
        this.readRun(c, [], inline);
      } else if (local === 'hyperlink' && !c.selfClosing) {
        const rid = attr(c, this.r ? `${this.r}:id` : 'id');
        const rel = rid ? this.rels.get(rid) : null;
        const link = schema.marks.link.create({
          href: rel && rel.external ? rel.target : null,
          xml: c.src.slice(c.start, c.innerStart),
        });
        for (const cc of elements(c)) {
          if (cc.name === this.q('r')) this.readRun(cc, [link], inline);
          else if (cc.name !== this.q('proofErr')) inline.push(this.rawInline(sourceOf(cc), cc, [link]));
        }
      } else {
        inline.push(this.rawInline(sourceOf(c), c, []));
      }
    }
    return schema.nodes.paragraph.create(attrs, inline);
  }

  rawInline(xml, el, marks) {
    const attrs = { xml, label: textOf(el, this.w) };
    const blip = descendants(el, 'blip')[0] || descendants(el, 'imagedata')[0];
    if (blip) {
      const rid = attr(blip, `${this.r}:embed`) || attr(blip, `${this.r}:id`);
      const rel = rid && this.rels.get(rid);
      if (rel && rel.path) {
        attrs.image = rel.path;
        this.images.add(rel.path);
        const ext = descendants(el, 'extent')[0];
        if (ext) {
          attrs.width = Math.round(Number(attr(ext, 'cx')) / EMU_PER_PX) || 0;
          attrs.height = Math.round(Number(attr(ext, 'cy')) / EMU_PER_PX) || 0;
        }
      }
    }
    return schema.nodes.raw_inline.create(attrs, null, marks);
  }

  readRun(r, outer, out) {
    const rPr = this.child(r, 'rPr');
    const marks = [...outer];
    const rest = [];
    for (const c of rPr ? elements(rPr) : []) {
      if (c.name === this.q('b') && isOn(c, this.q('val'))) marks.push(schema.marks.bold.create());
      else if (c.name === this.q('i') && isOn(c, this.q('val'))) marks.push(schema.marks.italic.create());
      else if (c.name === this.q('u') && this.val(c) !== 'none') {
        marks.push(schema.marks.underline.create({ val: this.val(c) || 'single' }));
      } else rest.push(sourceOf(c));
    }
    if (rest.length) marks.push(schema.marks.rpr.create({ xml: rest.join('') }));
    const resolved = marks;
    const open = r.selfClosing ? null : r.src.slice(r.start, r.innerStart);
    const wrap = (c) => `${open}${rPr ? sourceOf(rPr) : ''}${sourceOf(c)}</${r.name}>`;
    let text = '';
    const flush = () => {
      if (text) out.push(schema.text(text, resolved));
      text = '';
    };
    for (const c of elements(r)) {
      const local = c.name === this.q(localName(c.name)) ? localName(c.name) : null;
      switch (local) {
        case 'rPr':
        case 'lastRenderedPageBreak':
          break;
        case 't':
          text += c.children.map((t) => (t.type === 'text' ? t.text : '')).join('');
          break;
        case 'tab':
          text += '\t';
          break;
        case 'noBreakHyphen':
          text += '\u2011';
          break;
        case 'softHyphen':
          text += '\u00ad';
          break;
        case 'cr':
          flush();
          out.push(schema.nodes.hard_break.create(null, null, resolved));
          break;
        case 'br': {
          const type = attr(c, this.q('type'));
          flush();
          if ((!type || type === 'textWrapping') && !attr(c, this.q('clear'))) {
            out.push(schema.nodes.hard_break.create(null, null, resolved));
          } else {
            out.push(this.rawInline(wrap(c), c, outer));
          }
          break;
        }
        default:
          flush();
          out.push(this.rawInline(wrap(c), c, outer));
      }
    }
    flush();
  }

  readTable(el) {
    let tblPr = null;
    let tblGrid = null;
    const rows = [];
    for (const c of elements(el)) {
      if (c.name === this.q('tblPr')) tblPr = sourceOf(c);
      else if (c.name === this.q('tblGrid')) tblGrid = sourceOf(c);
      else if (c.name === this.q('tr')) {
        const row = this.readRow(c);
        if (!row) return null;
        rows.push(row);
      } else return null;
    }
    if (!rows.length) return null;
    return schema.nodes.table.create({ tblPr, tblGrid }, rows);
  }

  readRow(tr) {
    const pre = [];
    const cells = [];
    for (const c of elements(tr)) {
      if (c.name === this.q('tc')) cells.push(this.readCell(c));
      else if (!cells.length && (c.name === this.q('trPr') || c.name === this.q('tblPrEx'))) pre.push(sourceOf(c));
      else return null;
    }
    if (!cells.length) return null;
    return this.keep(schema.nodes.table_row.create({ trPre: pre.join('') || null, trAttrs: tr.attrs.length ? tr.attrs : null }, cells), tr);
  }

  readCell(tc) {
    const tcPr = this.child(tc, 'tcPr');
    const blocks = elements(tc).filter((c) => c !== tcPr).map((c) => this.readBlock(c));
    if (!blocks.length) blocks.push(schema.nodes.paragraph.create());
    const tcW = this.child(tcPr, 'tcW');
    const wType = attr(tcW, this.q('type'));
    const wVal = Number(attr(tcW, this.q('w')));
    return this.keep(schema.nodes.table_cell.create({
      tcPr: tcPr ? sourceOf(tcPr) : null,
      colspan: Math.max(1, Number(this.val(this.child(tcPr, 'gridSpan'))) || 1),
      width: (!wType || wType === 'dxa') && wVal > 0 ? Math.round(wVal / TWIPS_PER_PX) : null,
    }, blocks), tc);
  }

  // ---- writing ----

  // The main part's text for an editor document.
  documentXml(doc) {
    if (doc === this.doc) return this.text;
    let body = '';
    doc.forEach((node) => {
      body += this.writeBlock(node);
    });
    return this.head + body + this.tail;
  }

  // The whole package with the editor document as its body. Parts other than the main one are not touched.
  async save(doc) {
    const xml = this.documentXml(doc);
    const bytes = xml === this.text ? this.originalBytes : new TextEncoder().encode(xml);
    const zip = this.zip.file(this.path, bytes, { binary: true });
    return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 6 }, mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document' });
  }

  markdown(doc) {
    return toMarkdown(doc || this.doc, this);
  }

  writeBlock(node) {
    const kept = this.kept.get(node);
    if (kept !== undefined) return kept;
    switch (node.type.name) {
      case 'paragraph':
        return this.writeParagraph(node);
      case 'table':
        return this.writeTable(node);
      case 'raw_block':
        return node.attrs.xml;
      default:
        return '';
    }
  }

  writeParagraph(node) {
    const p = this.q('p');
    // A split paragraph carries its original's attributes: its ids must not be doubled.
    const attrs = (node.attrs.pAttrs || []).filter(([k]) => !/:(paraId|textId)$/.test(k));
    let out = `<${p}${attrs.map(([k, v]) => ` ${k}="${escapeAttr(v)}"`).join('')}>`;
    out += this.writePPr(node.attrs);
    out += this.writeInline(node);
    return `${out}</${p}>`;
  }

  writePPr(a) {
    let el = null;
    if (a.pPr) {
      el = elements(parseXml(a.pPr))[0];
      const numPr = this.child(el, 'numPr');
      const same = this.val(this.child(el, 'pStyle')) === a.style &&
        this.val(this.child(numPr, 'numId')) === a.numId &&
        (a.numId === null || Number(this.val(this.child(numPr, 'ilvl')) || 0) === a.ilvl) &&
        this.val(this.child(el, 'jc')) === a.align;
      if (same) return a.pPr;
    }
    let kids = el ? elements(el) : [];
    const val = (local, v) => ({ name: this.q(local), attrs: [[this.q('val'), String(v)]] });
    kids = this.setChild(kids, 'pStyle', a.style ? val('pStyle', a.style) : null, P_PR_ORDER);
    kids = this.setChild(kids, 'numPr', a.numId !== null
      ? { name: this.q('numPr'), children: [val('ilvl', a.ilvl || 0), val('numId', a.numId)] } : null, P_PR_ORDER);
    kids = this.setChild(kids, 'jc', a.align ? val('jc', a.align) : null, P_PR_ORDER);
    if (!kids.length && !(el && el.attrs.length)) return '';
    return writeXml({ name: this.q('pPr'), attrs: el ? el.attrs : [], children: kids });
  }

  // Paragraph properties without one of their elements, e.g. the section break a split paragraph must not double.
  pPrWithout(pPrXml, local) {
    if (!pPrXml) return pPrXml;
    const el = elements(parseXml(pPrXml))[0];
    const kids = elements(el);
    if (!kids.some((k) => k.name === this.q(local))) return pPrXml;
    return writeXml({ name: el.name, attrs: el.attrs, children: kids.filter((k) => k.name !== this.q(local)) });
  }

  setChild(kids, local, replacement, order) {
    const name = this.q(local);
    const out = kids.filter((k) => k.name !== name);
    if (!replacement) return out;
    const rank = (k) => {
      const i = k.name === this.q(localName(k.name)) ? order.indexOf(localName(k.name)) : -1;
      return i < 0 ? order.length : i;
    };
    const mine = order.indexOf(local);
    const at = out.findIndex((k) => rank(k) > mine);
    out.splice(at < 0 ? out.length : at, 0, replacement);
    return out;
  }

  runProperties(marks) {
    let bold = false;
    let italic = false;
    let underline = null;
    let rest = '';
    for (const m of marks) {
      if (m.type === schema.marks.bold) bold = true;
      else if (m.type === schema.marks.italic) italic = true;
      else if (m.type === schema.marks.underline) underline = m.attrs.val || 'single';
      else if (m.type === schema.marks.rpr) rest = m.attrs.xml;
    }
    const key = `${bold}|${italic}|${underline}|${rest}`;
    let out = this.rprCache.get(key);
    if (out !== undefined) return out;
    let kids = rest ? elements(parseXml(rest)) : [];
    const drop = new Set([bold && 'b', italic && 'i', underline && 'u'].filter(Boolean).map((l) => this.q(l)));
    kids = kids.filter((k) => !drop.has(k.name));
    if (bold) kids = this.setChild(kids, 'b', { name: this.q('b') }, R_PR_ORDER);
    if (italic) kids = this.setChild(kids, 'i', { name: this.q('i') }, R_PR_ORDER);
    if (underline) kids = this.setChild(kids, 'u', { name: this.q('u'), attrs: [[this.q('val'), underline]] }, R_PR_ORDER);
    out = kids.length ? writeXml({ name: this.q('rPr'), children: kids }) : '';
    this.rprCache.set(key, out);
    return out;
  }

  writeInline(node) {
    const r = this.q('r');
    const t = this.q('t');
    let out = '';
    let link = null;
    let run = null; // { rPr, body }
    const flushRun = () => {
      if (run && run.body) out += `<${r}>${run.rPr}${run.body}</${r}>`;
      run = null;
    };
    const setLink = (mark) => {
      const next = mark && mark.attrs.xml ? mark : null;
      if (next === link || (next && link && next.eq(link))) return;
      flushRun();
      if (link) out += `</${this.q('hyperlink')}>`;
      link = next;
      if (link) out += link.attrs.xml;
    };
    node.forEach((child) => {
      setLink(schema.marks.link.isInSet(child.marks));
      if (child.type === schema.nodes.raw_inline) {
        flushRun();
        out += child.attrs.xml;
        return;
      }
      const rPr = this.runProperties(child.marks);
      if (!run || run.rPr !== rPr) {
        flushRun();
        run = { rPr, body: '' };
      }
      if (child.type === schema.nodes.hard_break) {
        run.body += `<${this.q('br')}/>`;
      } else if (child.isText) {
        // Characters XML can't hold (pasted control codes) are dropped rather than written into a broken part.
        const clean = child.text.replace(/\r\n?/g, '\n').replace(INVALID_XML, '');
        clean.split('\n').forEach((line, l) => {
          if (l > 0) run.body += `<${this.q('br')}/>`;
          line.split('\t').forEach((piece, i) => {
            if (i > 0) run.body += `<${this.q('tab')}/>`;
            if (piece) run.body += `<${t} xml:space="preserve">${escapeText(piece)}</${t}>`;
          });
        });
      }
    });
    flushRun();
    setLink(null);
    return out;
  }

  writeTable(node) {
    const tbl = this.q('tbl');
    let out = `<${tbl}>${node.attrs.tblPr || this.defaultTablePr()}${node.attrs.tblGrid || this.defaultGrid(node)}`;
    node.forEach((row) => {
      const kept = this.kept.get(row);
      if (kept !== undefined) {
        out += kept;
        return;
      }
      const tr = this.q('tr');
      const attrs = (row.attrs.trAttrs || []).filter(([k]) => !/:(paraId|textId)$/.test(k));
      out += `<${tr}${attrs.map(([k, v]) => ` ${k}="${escapeAttr(v)}"`).join('')}>${row.attrs.trPre || ''}`;
      row.forEach((cell) => {
        const keptCell = this.kept.get(cell);
        if (keptCell !== undefined) {
          out += keptCell;
          return;
        }
        const tc = this.q('tc');
        out += `<${tc}>${cell.attrs.tcPr || ''}`;
        let last = null;
        cell.forEach((block) => {
          out += this.writeBlock(block);
          last = block;
        });
        // A cell must end with a paragraph.
        if (!last || last.type !== schema.nodes.paragraph) out += `<${this.q('p')}/>`;
        out += `</${tc}>`;
      });
      out += `</${tr}>`;
    });
    return `${out}</${tbl}>`;
  }

  // Word requires a table's properties and grid: a table made in the editor (or pasted) gets plain ones.
  defaultTablePr() {
    const w = (l) => this.q(l);
    const border = (side) => `<${w(side)} ${w('val')}="single" ${w('sz')}="4" ${w('space')}="0" ${w('color')}="auto"/>`;
    return `<${w('tblPr')}><${w('tblW')} ${w('w')}="0" ${w('type')}="auto"/><${w('tblBorders')}>` +
      `${['top', 'left', 'bottom', 'right', 'insideH', 'insideV'].map(border).join('')}</${w('tblBorders')}></${w('tblPr')}>`;
  }

  defaultGrid(table) {
    let cols = 1;
    table.forEach((row) => {
      let n = 0;
      row.forEach((cell) => {
        n += cell.attrs.colspan || 1;
      });
      cols = Math.max(cols, n);
    });
    const text = Math.max(1, this.page.width - this.page.left - this.page.right) * TWIPS_PER_PX;
    const col = `<${this.q('gridCol')} ${this.q('w')}="${Math.floor(text / cols)}"/>`;
    return `<${this.q('tblGrid')}>${col.repeat(cols)}</${this.q('tblGrid')}>`;
  }

  // ---- what the page needs to show the document ----

  styleChain(id) {
    const chain = [];
    const seen = new Set();
    let st = this.styles.get(id || this.defaultStyle);
    while (st && !seen.has(st.id) && chain.length < 20) {
      chain.push(st);
      seen.add(st.id);
      st = st.basedOn ? this.styles.get(st.basedOn) : null;
    }
    return chain;
  }

  // Heading level (1-6) of a paragraph style, or 0.
  headingLevel(styleId) {
    const key = styleId || '';
    if (!this.levels) this.levels = new Map();
    if (!this.levels.has(key)) this.levels.set(key, this.findHeadingLevel(styleId));
    return this.levels.get(key);
  }

  findHeadingLevel(styleId) {
    for (const st of this.styleChain(styleId)) {
      const m = /^heading\s*([1-9])$/i.exec(st.name) || /^Heading([1-9])$/.exec(st.id);
      if (m) return Math.min(6, Number(m[1]));
      if (/^title$/i.test(st.name)) return 1;
    }
    if (styleId && !this.styles.has(styleId)) {
      const m = /^Heading([1-9])$/i.exec(styleId);
      if (m) return Math.min(6, Number(m[1]));
    }
    return 0;
  }

  // The list a paragraph belongs to, from its own numbering or its style's: { numId, ilvl, format, text, start }.
  listOf(attrs) {
    let numId = attrs.numId;
    let ilvl = attrs.ilvl || 0;
    if (numId === null || numId === undefined) {
      for (const st of this.styleChain(attrs.style)) {
        const numPr = st.pPr && st.pPr.children.find((c) => c.type === 'el' && c.name === st.w('numPr'));
        if (!numPr) continue;
        const kid = (l) => numPr.children.find((c) => c.type === 'el' && c.name === st.w(l));
        numId = attr(kid('numId'), st.w('val'));
        ilvl = Number(attr(kid('ilvl'), st.w('val')) || 0);
        break;
      }
    }
    if (numId === null || numId === undefined || numId === '0') return null;
    const levels = this.numbering.get(String(numId));
    const level = levels && (levels.get(ilvl) || levels.get(0));
    if (!level) return { numId: String(numId), ilvl, format: 'bullet', text: '•', start: 1 };
    return { numId: String(numId), ilvl, format: level.format, text: level.text, start: level.start };
  }

  // A numbering instance of the wanted kind already defined in the package ("bullet" or "decimal"), or null.
  findList(kind) {
    for (const [numId, levels] of this.numbering) {
      const first = levels.get(0);
      if (!first) continue;
      if (kind === 'bullet' ? first.format === 'bullet' : first.format !== 'bullet' && first.format !== 'none') return numId;
    }
    return null;
  }

  paragraphStyles() {
    const out = [];
    for (const st of this.styles.values()) {
      if (st.type !== 'paragraph') continue;
      if (st.hidden && !st.quick) continue;
      out.push({ id: st.id, name: st.name, level: this.headingLevel(st.id) });
    }
    return out;
  }

  async partBytes(path) {
    const file = this.zip.file(path);
    return file ? file.async('uint8array') : null;
  }

  // Header or footer text and images, for showing them read-only around the page.
  async sectionPartContent(path) {
    const root = await this.partRoot(path);
    if (!root) return null;
    const top = elements(root)[0];
    const w = prefixFor(top, W_NS, 'w');
    const r = prefixFor(top, R_NS, 'r');
    const rels = await readRels(this.zip, path);
    const paragraphs = [];
    for (const p of descendants(top, 'p')) {
      const images = [];
      for (const blip of [...descendants(p, 'blip'), ...descendants(p, 'imagedata')]) {
        const rel = rels.get(attr(blip, `${r}:embed`) || attr(blip, `${r}:id`));
        if (rel && rel.path) images.push(rel.path);
      }
      const jc = descendants(p, 'jc')[0];
      paragraphs.push({ text: textOf(p, w), images, align: jc ? attr(jc, `${w}:val`) : null });
    }
    return paragraphs;
  }
}
