// Paragraph editing on the document's own terms: styles, lists, alignment, Enter and pasted headings. Functions of
// an editor state and the open document; the page dispatches what they make.
import { chainCommands, exitCode } from 'prosemirror-commands';
import { Fragment, Slice } from 'prosemirror-model';
import { schema } from './schema.js';

export const insertBreak = chainCommands(exitCode, (state, dispatch) => {
  if (dispatch) dispatch(state.tr.replaceSelectionWith(schema.nodes.hard_break.create()).scrollIntoView());
  return true;
});

export function markActive(state, type) {
  const { from, $from, to, empty } = state.selection;
  if (empty) return !!type.isInSet(state.storedMarks || $from.marks());
  return state.doc.rangeHasMark(from, to, type);
}

// The paragraph holding the cursor, with its position.
export function currentParagraph(state) {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === schema.nodes.paragraph) return { node, pos: $from.before(d) };
  }
  return null;
}

// Every paragraph the selection touches.
export function selectedParagraphs(state) {
  const { from, to } = state.selection;
  const out = [];
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (node.type === schema.nodes.paragraph) {
      out.push({ node, pos });
      return false;
    }
    return true;
  });
  return out;
}

// The style id that Ctrl+Alt+<level> gives: the document's heading of that level, else the usual id; none for 0.
export function headingStyleFor(docx, level) {
  const style = level ? docx.paragraphStyles().find((st) => st.level === level && /heading/i.test(st.name)) : null;
  return style ? style.id : level ? `Heading${level}` : null;
}

// A paragraph taken out of its list; numbering that comes from its style is switched off with numId 0.
export function withoutList(docx, attrs) {
  const fromStyle = docx.listOf({ ...attrs, numId: null });
  return { numId: fromStyle ? '0' : null, ilvl: 0 };
}

// How a list button changes each paragraph: out of the list when all are in one of its kind, else into it.
export function listToggle(docx, kind, numId, paragraphs) {
  const inKind = (attrs) => {
    const list = docx.listOf(attrs);
    return list && (kind === 'bullet') === (list.format === 'bullet');
  };
  const all = paragraphs.length && paragraphs.every(({ node }) => inKind(node.attrs));
  return (attrs) => (all ? withoutList(docx, attrs) : { numId, ilvl: docx.listOf(attrs) ? attrs.ilvl : 0 });
}

// One level deeper or shallower in its list (0 to 8); paragraphs outside a list stay.
export function levelShift(docx, delta) {
  return (attrs) => {
    const list = docx.listOf(attrs);
    if (!list) return null;
    return { numId: list.numId, ilvl: Math.max(0, Math.min(8, list.ilvl + delta)) };
  };
}

export function enter(docx, state, dispatch) {
  const { $from, empty } = state.selection;
  if (!empty || $from.parent.type !== schema.nodes.paragraph) return false;
  const para = $from.parent;
  const list = docx && docx.listOf(para.attrs);
  if (list && para.content.size === 0) {
    // Enter in an empty list item ends the list.
    if (dispatch) dispatch(state.tr.setNodeMarkup($from.before(), null, { ...para.attrs, ...withoutList(docx, para.attrs) }));
    return true;
  }
  const atEnd = $from.parentOffset === para.content.size;
  const heading = docx && docx.headingLevel(para.attrs.style);
  // The new paragraph keeps its paragraph's properties (lists go on), except after a heading at its end.
  const attrs = atEnd && heading ? { style: null, numId: null, ilvl: 0, align: null, pPr: null, pAttrs: null } : para.attrs;
  if (dispatch) {
    const tr = state.tr;
    tr.split($from.pos, 1, [{ type: schema.nodes.paragraph, attrs }]);
    // A section break stays with the section's last paragraph: the second half.
    const first = docx ? docx.pPrWithout(para.attrs.pPr, 'sectPr') : para.attrs.pPr;
    if (first !== para.attrs.pPr) tr.setNodeMarkup($from.before(), null, { ...para.attrs, pPr: first });
    const marks = state.storedMarks || $from.marks();
    if (marks.length) tr.setStoredMarks(marks);
    dispatch(tr.scrollIntoView());
  }
  return true;
}

// Headings pasted from elsewhere take this document's own heading styles.
export function pastedHeadings(docx, slice) {
  if (!docx) return slice;
  const styles = docx.paragraphStyles();
  const map = (fragment) => {
    const out = [];
    fragment.forEach((node) => {
      let next = node;
      const m = node.type === schema.nodes.paragraph && /^Heading([1-6])$/.exec(node.attrs.style || '');
      if (m && !docx.styles.has(node.attrs.style)) {
        const level = Number(m[1]);
        const own = styles.find((st) => st.level === level && /heading/i.test(st.name)) || styles.find((st) => st.level === level);
        next = node.type.create({ ...node.attrs, style: own ? own.id : null }, node.content, node.marks);
      } else if (node.childCount && !node.isTextblock) {
        next = node.copy(map(node.content));
      }
      out.push(next);
    });
    return Fragment.fromArray(out);
  };
  return new Slice(map(slice.content), slice.openStart, slice.openEnd);
}
