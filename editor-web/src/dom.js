// Small DOM builders shared by the page's parts.

// An element with attributes ("on…" become listeners, false or null leave the attribute out) and children.
export function h(tag, attrs = {}, ...children) {
  const el = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v === null || v === undefined || v === false) continue;
    if (k.startsWith('on')) el.addEventListener(k.slice(2), v);
    else if (k === 'className') el.className = v;
    else el.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children.flat()) if (c !== null && c !== undefined) el.append(c);
  return el;
}

const ICONS = {
  undo: 'M9 14 4 9l5-5M4 9h11a5 5 0 0 1 0 10h-3',
  redo: 'm15 14 5-5-5-5M20 9H9a5 5 0 0 0 0 10h3',
  save: 'M5 3h11l3 3v15H5zM8 3v6h8V3M8 21v-7h8v7',
  bullets: 'M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01',
  numbers: 'M10 6h10M10 12h10M10 18h10M4 4h1v4M4 10.5h2l-2 3h2M4 16h2v4H4M4 18h2',
  outdent: 'M21 6H11M21 12H11M21 18H3M7 8l-4 4 4 4',
  indent: 'M21 6H11M21 12H11M21 18H3M3 8l4 4-4 4',
  left: 'M3 6h18M3 12h12M3 18h16',
  center: 'M3 6h18M6 12h12M4 18h16',
  right: 'M3 6h18M9 12h12M5 18h16',
  justify: 'M3 6h18M3 12h18M3 18h18',
  table: 'M3 4h18v16H3zM3 10h18M3 15h18M9 4v16M15 4v16',
  rowAdd: 'M3 4h18v10H3zM3 9h18M12 17v5M9.5 19.5h5',
  breakLine: 'M20 5v6a3 3 0 0 1-3 3H5M9 10l-4 4 4 4',
  zoomIn: 'M11 4a7 7 0 1 1 0 14 7 7 0 0 1 0-14zM21 21l-5-5M8 11h6M11 8v6',
  zoomOut: 'M11 4a7 7 0 1 1 0 14 7 7 0 0 1 0-14zM21 21l-5-5M8 11h6',
  assistant: 'M12 3l1.8 4.2L18 9l-4.2 1.8L12 15l-1.8-4.2L6 9l4.2-1.8zM18 15l.9 2.1L21 18l-2.1.9L18 21l-.9-2.1L15 18l2.1-.9z',
};

export function icon(name) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('class', 'icon');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
  path.setAttribute('d', ICONS[name]);
  svg.append(path);
  return svg;
}

// A ribbon button: an icon, and its label beside it when wide. It never takes the focus from the document.
export function ribbonButton(name, label, action, extra = {}) {
  return h('button', {
    type: 'button', className: `rb${extra.wide ? ' rb-wide' : ''}`, title: label, 'aria-label': label, 'data-cmd': name,
    onmousedown: (e) => e.preventDefault(),
    onclick: () => action(),
  }, icon(extra.icon || name), extra.wide ? h('span', {}, label.replace(/ \(.*\)$/, '')) : null);
}
