// How the open Word document looks on screen: CSS for its paragraph and character styles, run properties and list
// markers. Approximate by design: the page shows the document, Word's own layout is not reproduced.
import { parseXml, elements, attr } from './xml.js';

const TWIPS_PER_PX = 15;
const HIGHLIGHT = {
  yellow: '#ffff00', green: '#00ff00', cyan: '#00ffff', magenta: '#ff00ff', blue: '#0000ff', red: '#ff0000',
  darkBlue: '#000080', darkCyan: '#008080', darkGreen: '#008000', darkMagenta: '#800080', darkRed: '#800000',
  darkYellow: '#808000', darkGray: '#808080', lightGray: '#c0c0c0', black: '#000000',
};
const FALLBACK_FONTS = "'Liberation Sans', Arial, sans-serif";
const ALIGN = { both: 'justify', distribute: 'justify', center: 'center', right: 'right', end: 'right', left: 'left', start: 'left' };

function localName(name) {
  const c = name.indexOf(':');
  return c < 0 ? name : name.slice(c + 1);
}

function valOf(el) {
  if (!el) return null;
  for (const [k, v] of el.attrs) if (localName(k) === 'val') return v;
  return null;
}

function on(el) {
  const v = valOf(el);
  return v === null || !/^(0|false|off)$/i.test(v);
}

// Run properties (a parsed rPr element or its children) folded into a CSS property map.
function runCss(kids, css, look) {
  for (const k of kids) {
    switch (localName(k.name)) {
      case 'rStyle': {
        const st = look.docx.styles.get(valOf(k));
        if (st && st.rPr) runCss(elements(st.rPr), css, look);
        break;
      }
      case 'b':
        css['font-weight'] = on(k) ? '700' : '400';
        break;
      case 'i':
        css['font-style'] = on(k) ? 'italic' : 'normal';
        break;
      case 'u':
        css['text-decoration-line'] = valOf(k) === 'none' ? 'none' : 'underline';
        break;
      case 'strike':
      case 'dstrike':
        if (on(k)) css['text-decoration-line'] = 'line-through';
        break;
      case 'caps':
        if (on(k)) css['text-transform'] = 'uppercase';
        break;
      case 'smallCaps':
        if (on(k)) css['font-variant'] = 'small-caps';
        break;
      case 'sz': {
        const half = Number(valOf(k));
        if (half > 0) css['font-size'] = `${half / 2}pt`;
        break;
      }
      case 'color': {
        const v = valOf(k);
        if (v && /^[0-9a-f]{6}$/i.test(v)) css.color = `#${v}`;
        break;
      }
      case 'highlight': {
        const v = HIGHLIGHT[valOf(k)];
        if (v) css['background-color'] = v;
        break;
      }
      case 'rFonts': {
        let font = null;
        for (const [name, v] of k.attrs) if (localName(name) === 'ascii') font = v;
        if (font && /^[\w .-]+$/.test(font)) css['font-family'] = `'${font}', ${FALLBACK_FONTS}`;
        break;
      }
      case 'vertAlign': {
        const v = valOf(k);
        if (v === 'superscript') css['vertical-align'] = 'super';
        if (v === 'subscript') css['vertical-align'] = 'sub';
        if (v === 'superscript' || v === 'subscript') css['font-size'] = 'smaller';
        break;
      }
      case 'vanish':
        if (on(k)) css.display = 'none';
        break;
      default:
    }
  }
  return css;
}

function paragraphCss(kids, css) {
  for (const k of kids) {
    switch (localName(k.name)) {
      case 'jc':
        if (ALIGN[valOf(k)]) css['text-align'] = ALIGN[valOf(k)];
        break;
      case 'spacing':
        for (const [name, v] of k.attrs) {
          const n = Number(v);
          if (!Number.isFinite(n)) continue;
          if (localName(name) === 'before') css['margin-top'] = `${n / TWIPS_PER_PX}px`;
          if (localName(name) === 'after') css['margin-bottom'] = `${n / TWIPS_PER_PX}px`;
          if (localName(name) === 'line') {
            const rule = k.attrs.find(([a]) => localName(a) === 'lineRule');
            if (!rule || rule[1] === 'auto') css['line-height'] = String(Math.max(0.8, n / 240) * 1.15);
          }
        }
        break;
      case 'ind':
        for (const [name, v] of k.attrs) {
          const n = Number(v);
          if (!Number.isFinite(n)) continue;
          const l = localName(name);
          if (l === 'left' || l === 'start') css['margin-left'] = `${n / TWIPS_PER_PX}px`;
          if (l === 'right' || l === 'end') css['margin-right'] = `${n / TWIPS_PER_PX}px`;
          if (l === 'firstLine') css['text-indent'] = `${n / TWIPS_PER_PX}px`;
          if (l === 'hanging') css['text-indent'] = `${-n / TWIPS_PER_PX}px`;
        }
        break;
      case 'shd': {
        const fill = k.attrs.find(([a]) => localName(a) === 'fill');
        if (fill && /^[0-9a-f]{6}$/i.test(fill[1])) css['background-color'] = `#${fill[1]}`;
        break;
      }
      default:
    }
  }
  return css;
}

const cssText = (css) => Object.entries(css).map(([k, v]) => `${k}: ${v}`).join('; ');

function toRoman(n) {
  const table = [[1000, 'm'], [900, 'cm'], [500, 'd'], [400, 'cd'], [100, 'c'], [90, 'xc'], [50, 'l'], [40, 'xl'],
    [10, 'x'], [9, 'ix'], [5, 'v'], [4, 'iv'], [1, 'i']];
  let out = '';
  for (const [v, s] of table) while (n >= v) { out += s; n -= v; }
  return out;
}

function toLetters(n) {
  let out = '';
  while (n > 0) {
    n -= 1;
    out = String.fromCharCode(97 + (n % 26)) + out;
    n = Math.floor(n / 26);
  }
  return out;
}

export function formatNumber(n, format) {
  switch (format) {
    case 'lowerLetter': return toLetters(n);
    case 'upperLetter': return toLetters(n).toUpperCase();
    case 'lowerRoman': return toRoman(n);
    case 'upperRoman': return toRoman(n).toUpperCase();
    case 'decimalZero': return n < 10 ? `0${n}` : String(n);
    default: return String(n);
  }
}

// Bullet glyphs in Word's symbol fonts live in the private use area: shown as their common look.
function bulletGlyph(text) {
  if (!text) return '•';
  const c = text.codePointAt(0);
  if (c === 0xf0b7 || c === 0xf0a7 || c === 0x2022) return '•';
  if (c === 0xf0d8 || c === 0xf0fc) return '▸';
  if (c === 0xf06e || c === 0xf0a8) return '▪';
  if (c >= 0xf000 && c <= 0xf0ff) return '•';
  return text;
}

export class Look {
  constructor(docx) {
    this.docx = docx;
    this.paragraphCache = new Map();
    this.runCache = new Map();
    this.lookCache = new Map();
    const base = {};
    if (docx.defaults && docx.defaults.rPr) runCss(elements(docx.defaults.rPr), base, this);
    if (docx.defaults && docx.defaults.pPr) paragraphCss(elements(docx.defaults.pPr), base);
    this.base = base;
  }

  // CSS that the page sheet takes for the document's default font and size.
  baseCss() {
    const css = { 'font-size': '11pt', ...this.base };
    delete css['margin-top'];
    delete css['margin-bottom'];
    return cssText(css);
  }

  styleCss(styleId) {
    const key = styleId || '';
    let css = this.paragraphCache.get(key);
    if (css) return css;
    css = {};
    const chain = this.docx.styleChain(styleId).reverse();
    for (const st of chain) {
      if (st.pPr) paragraphCss(elements(st.pPr), css);
      if (st.rPr) runCss(elements(st.rPr), css, this);
    }
    this.paragraphCache.set(key, css);
    return css;
  }

  paragraph(attrs) {
    const key = `${attrs.style}\u0000${attrs.align}\u0000${attrs.pPr}`;
    let look = this.lookCache.get(key);
    if (!look) {
      const css = { ...this.styleCss(attrs.style), ...this.ownCss(attrs.pPr) };
      if (attrs.align && ALIGN[attrs.align]) css['text-align'] = ALIGN[attrs.align];
      look = { level: this.docx.headingLevel(attrs.style), css: cssText(css) };
      this.lookCache.set(key, look);
    }
    return look;
  }

  // The paragraph's own properties (alignment aside: the editor keeps that in the paragraph's attributes).
  ownCss(pPrXml) {
    if (!pPrXml) return {};
    let css = this.paragraphCache.get(pPrXml);
    if (css) return css;
    css = {};
    try {
      const pPr = elements(parseXml(pPrXml))[0];
      paragraphCss(elements(pPr).filter((k) => localName(k.name) !== 'jc'), css);
    } catch {
      // properties that don't parse only cost the paragraph its look
    }
    this.paragraphCache.set(pPrXml, css);
    return css;
  }

  run(xml) {
    let css = this.runCache.get(xml);
    if (css !== undefined) return css;
    try {
      css = cssText(runCss(elements(parseXml(xml)), {}, this));
    } catch {
      css = '';
    }
    this.runCache.set(xml, css);
    return css;
  }

  // List markers of every list paragraph of a document, in order: [{ pos, marker, ilvl }].
  markers(doc) {
    const out = [];
    const counters = new Map();
    doc.descendants((node, pos) => {
      if (node.type.name === 'table') return true;
      if (node.type.name !== 'paragraph') return node.type.name !== 'raw_block';
      const list = this.docx.listOf(node.attrs);
      if (!list) return false;
      let marker;
      if (list.format === 'bullet') {
        marker = bulletGlyph(list.text);
      } else if (list.format === 'none') {
        marker = '';
      } else {
        const counts = counters.get(list.numId) || [];
        counts.length = list.ilvl + 1;
        counts[list.ilvl] = (counts[list.ilvl] ?? list.start - 1) + 1;
        counters.set(list.numId, counts);
        const levels = this.docx.numbering.get(list.numId);
        marker = (list.text || `%${list.ilvl + 1}.`).replace(/%([1-9])/g, (_, d) => {
          const i = Number(d) - 1;
          const lvl = levels && levels.get(i);
          return formatNumber(counts[i] ?? (lvl ? lvl.start : 1), lvl ? lvl.format : 'decimal');
        });
      }
      out.push({ pos, node, marker, ilvl: list.ilvl });
      return false;
    });
    return out;
  }
}

export { attr };
