// The status line under the page: the opened document, a transient message, the word count and the zoom.
import { h, ribbonButton as button } from './dom.js';

export class StatusBar {
  constructor(page) {
    this.openedLine = h('span', { className: 'opened' }, '');
    this.message = h('span', { className: 'status-msg' }, '');
    this.countLine = h('span', { className: 'count' }, '');
    this.zoomValue = h('span', { className: 'zoom-value' }, '100%');
    this.element = h('footer', { className: 'statusbar' }, this.openedLine, this.message, h('span', { className: 'grow' }), this.countLine,
      h('span', { className: 'zoom-status' }, button('zoomOut', 'Zoom out', () => page.zoom.step(-1)), this.zoomValue, button('zoomIn', 'Zoom in', () => page.zoom.step(1))));
    this.countedDoc = null;
  }

  setMessage(text, kind = '') {
    this.message.textContent = text;
    this.message.className = `status-msg${kind ? ` ${kind}` : ''}`;
  }

  setOpened(name) {
    this.openedLine.textContent = `Opened ${name}`;
  }

  // Counted again only when the document changed.
  countWords(doc) {
    if (this.countedDoc === doc) return;
    this.countedDoc = doc;
    const words = doc.textBetween(0, doc.content.size, ' ', ' ').split(/\s+/).filter(Boolean).length;
    this.countLine.textContent = `${words} ${words === 1 ? 'word' : 'words'}`;
  }
}
