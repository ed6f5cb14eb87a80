// The editor's document model. It mirrors WordprocessingML closely (a paragraph keeps its style and numbering like a
// Word paragraph does) so that a document maps to it and back without loss; what it does not model is kept as raw
// XML in atom nodes.
import { Schema } from 'prosemirror-model';

// Filled by the page for the open document: how styles, list markers and images look. Without a page (tests, Node)
// everything renders plainly.
export const renderContext = {
  paragraphStyle: () => null, // (attrs) => { level, css }
  runStyle: () => null, // (rPrXml) => css text
  imageUrl: () => null, // (zip path) => URL
};

const paragraphAttrs = {
  style: { default: null }, // paragraph style id
  numId: { default: null },
  ilvl: { default: 0 },
  align: { default: null }, // w:jc value
  pPr: { default: null }, // the paragraph properties as read, written back when the fields above are unchanged
  pAttrs: { default: null }, // the w:p element's own attributes as read, [[name, value]]
};

export const schema = new Schema({
  nodes: {
    doc: { content: 'block+' },
    paragraph: {
      content: 'inline*',
      group: 'block',
      attrs: paragraphAttrs,
      parseDOM: [
        { tag: 'p' },
        ...[1, 2, 3, 4, 5, 6].map((level) => ({ tag: `h${level}`, attrs: { style: `Heading${level}` } })),
        { tag: 'li', attrs: { style: null } },
      ],
      toDOM(node) {
        const look = renderContext.paragraphStyle(node.attrs) || {};
        const dom = look.css ? { style: look.css } : {};
        const tag = look.level ? `h${Math.min(look.level, 6)}` : 'p';
        return [tag, dom, 0];
      },
    },
    table: {
      content: 'table_row+',
      group: 'block',
      isolating: true,
      attrs: { tblPr: { default: null }, tblGrid: { default: null } },
      parseDOM: [{ tag: 'table' }],
      toDOM() {
        return ['table', { class: 'doc-table' }, ['tbody', 0]];
      },
    },
    table_row: {
      content: 'table_cell+',
      attrs: { trPre: { default: null }, trAttrs: { default: null } },
      parseDOM: [{ tag: 'tr' }],
      toDOM() {
        return ['tr', 0];
      },
    },
    table_cell: {
      content: 'block+',
      isolating: true,
      attrs: { tcPr: { default: null }, colspan: { default: 1 }, width: { default: null } },
      parseDOM: [{ tag: 'td' }, { tag: 'th' }],
      toDOM(node) {
        const dom = {};
        if (node.attrs.colspan > 1) dom.colspan = String(node.attrs.colspan);
        if (node.attrs.width) dom.style = `width: ${node.attrs.width}px`;
        return ['td', dom, 0];
      },
    },
    // A body element the editor does not model (content controls, bookmarks, ...): written back as read.
    raw_block: {
      group: 'block',
      atom: true,
      selectable: true,
      attrs: { xml: {}, label: { default: '' } },
      toDOM(node) {
        return node.attrs.label
          ? ['div', { class: 'raw-block', title: 'Kept as in the original document' }, node.attrs.label]
          : ['div', { class: 'raw-block raw-hidden' }];
      },
    },
    text: { group: 'inline' },
    hard_break: {
      inline: true,
      group: 'inline',
      selectable: false,
      parseDOM: [{ tag: 'br' }],
      toDOM() {
        return ['br'];
      },
    },
    // An inline element kept as read (fields, drawings, footnote references, ...).
    raw_inline: {
      inline: true,
      group: 'inline',
      atom: true,
      attrs: { xml: {}, label: { default: '' }, image: { default: null }, width: { default: 0 }, height: { default: 0 } },
      toDOM(node) {
        const { image, width, height, label } = node.attrs;
        const url = image ? renderContext.imageUrl(image) : null;
        if (url) {
          const style = width && height ? `width: ${width}px; height: ${height}px` : '';
          return ['img', { class: 'raw-inline raw-image', src: url, style, alt: label || '' }];
        }
        return label
          ? ['span', { class: 'raw-inline' }, label]
          : ['span', { class: 'raw-inline raw-hidden' }];
      },
    },
  },
  marks: {
    // Links come from the document's relationships; written back as they were read.
    link: {
      attrs: { href: { default: null }, xml: {} },
      inclusive: false,
      toDOM(mark) {
        const href = /^https?:\/\//i.test(mark.attrs.href || '') ? mark.attrs.href : null;
        return ['a', href ? { href, title: `${href} (Ctrl+click to open)` } : { class: 'anchor' }, 0];
      },
    },
    bold: {
      parseDOM: [{ tag: 'strong' }, { tag: 'b', getAttrs: (n) => n.style.fontWeight !== 'normal' && null }, {
        style: 'font-weight',
        getAttrs: (v) => /^(bold(er)?|[6-9]\d\d)$/.test(v) && null,
      }],
      toDOM() {
        return ['strong', 0];
      },
    },
    italic: {
      parseDOM: [{ tag: 'i' }, { tag: 'em' }, { style: 'font-style=italic' }],
      toDOM() {
        return ['em', 0];
      },
    },
    underline: {
      attrs: { val: { default: 'single' } },
      parseDOM: [{ tag: 'u' }, { style: 'text-decoration=underline' }],
      toDOM(mark) {
        return ['u', mark.attrs.val === 'double' ? { class: 'u-double' } : {}, 0];
      },
    },
    // The run properties other than bold, italic and underline (character style, font, size, colour, ...).
    rpr: {
      attrs: { xml: {} },
      toDOM(mark) {
        const css = renderContext.runStyle(mark.attrs.xml);
        return ['span', css ? { style: css } : {}, 0];
      },
    },
  },
});
