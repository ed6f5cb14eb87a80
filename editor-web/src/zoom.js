// The page's zoom: the chosen step, shrunk while the page at that zoom is wider than its column.
const ZOOMS = [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2];
const GUTTER = 48; // the zoomer's padding either side of the page

export class Zoom {
  // `zoomer` is scaled, `scroll` is the column it must fit, `labels` show the zoom as a percentage.
  constructor(zoomer, scroll, labels) {
    this.zoomer = zoomer;
    this.scroll = scroll;
    this.labels = labels;
    this.shown = 1;
    this.wanted = 1; // the zoom last chosen; a narrower column shows less until it has room again
    this.pageWidth = 0;
  }

  set(z) {
    this.wanted = Math.max(ZOOMS[0], Math.min(ZOOMS[ZOOMS.length - 1], z));
    this.show(this.wanted);
  }

  setPageWidth(width) {
    this.pageWidth = width;
    this.refit();
  }

  // The chosen zoom, or less while the page at that zoom is wider than its column (never below the least zoom).
  refit() {
    // Measured with room kept for a vertical scroll bar, so one coming or going does not change the fit.
    const room = this.scroll.offsetWidth - 16;
    if (!this.pageWidth || room <= 0) return;
    const fit = Math.floor((room / (this.pageWidth + GUTTER)) * 100) / 100;
    this.show(Math.max(ZOOMS[0], Math.min(this.wanted, fit)));
  }

  show(z) {
    this.shown = z;
    this.zoomer.style.zoom = String(z);
    const text = `${Math.round(z * 100)}%`;
    for (const label of this.labels) label.textContent = text;
  }

  step(dir) {
    const i = ZOOMS.findIndex((z) => z >= this.shown - 0.001);
    const next = dir > 0 ? ZOOMS[Math.min(ZOOMS.length - 1, (ZOOMS[i] > this.shown + 0.001 ? i : i + 1))] : ZOOMS[Math.max(0, i - 1)];
    this.set(next);
  }
}
