// Tables: a new one after the cursor's paragraph, a row below the cursor's, and Tab from cell to cell.
import { TextSelection } from 'prosemirror-state';
import { schema } from './schema.js';

// A two-by-three table and an empty paragraph after it, inserted at `at` with the cursor in its first cell. Its
// properties and grid are written when it is saved.
export function insertTable(state, at) {
  const cell = () => schema.nodes.table_cell.create(null, schema.nodes.paragraph.create());
  const row = () => schema.nodes.table_row.create(null, [cell(), cell(), cell()]);
  const table = schema.nodes.table.create(null, [row(), row()]);
  const tr = state.tr.insert(at, [table, schema.nodes.paragraph.create()]);
  tr.setSelection(TextSelection.near(tr.doc.resolve(at + 3)));
  return tr.scrollIntoView();
}

// An empty row like the cursor's, below it, with the cursor in its first cell; null outside a table.
export function addRow(state) {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type !== schema.nodes.table_row) continue;
    const row = $from.node(d);
    const cells = [];
    row.forEach((c) => cells.push(schema.nodes.table_cell.create({ ...c.attrs }, schema.nodes.paragraph.create())));
    const at = $from.after(d);
    const tr = state.tr.insert(at, schema.nodes.table_row.create({ trPre: row.attrs.trPre }, cells));
    tr.setSelection(TextSelection.near(tr.doc.resolve(at + 3)));
    return tr.scrollIntoView();
  }
  return null;
}

// Tab and Shift+Tab in a table go to the next or previous cell; Tab in the last cell calls `onLastCell` (a new row).
export function moveCell(state, dispatch, delta, onLastCell) {
  const { $from } = state.selection;
  let depth = $from.depth;
  while (depth > 0 && $from.node(depth).type !== schema.nodes.table_cell) depth--;
  if (!depth) return false;
  const tableDepth = depth - 2;
  const table = $from.node(tableDepth);
  const tableStart = $from.start(tableDepth);
  const cells = [];
  table.descendants((node, pos) => {
    if (node.type === schema.nodes.table_cell) {
      cells.push(tableStart + pos);
      return false;
    }
    return true;
  });
  const index = cells.indexOf($from.before(depth));
  const next = index + delta;
  if (next < 0) return true;
  if (next >= cells.length) {
    if (dispatch) onLastCell();
    return true;
  }
  if (dispatch) {
    const tr = state.tr.setSelection(TextSelection.near(state.doc.resolve(cells[next] + 1)));
    dispatch(tr.scrollIntoView());
  }
  return true;
}
