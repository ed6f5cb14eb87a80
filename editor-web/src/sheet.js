// The paper sheet: its size and margins from the document's page settings, the header and footer drawn from their
// parts, and the pictures they and the body show.
import { h } from './dom.js';

const IMAGE_TYPES = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', svg: 'image/svg+xml', webp: 'image/webp' };

export class Sheet {
  constructor() {
    this.headerBox = h('div', { className: 'page-header' });
    this.footerBox = h('div', { className: 'page-footer' });
    this.mount = h('div', { className: 'page-body' });
    this.element = h('div', { className: 'page' }, this.headerBox, this.mount, this.footerBox);
    this.imageUrls = new Map(); // part path → object URL
    this.sections = {};
  }

  imageUrl(path) {
    return this.imageUrls.get(path) || null;
  }

  // Reads the header and footer parts and makes a URL for every picture the engine can draw.
  async loadImages(docx) {
    for (const url of this.imageUrls.values()) URL.revokeObjectURL(url);
    this.imageUrls.clear();
    const paths = new Set(docx.images);
    this.sections = {};
    for (const which of ['header', 'footer']) {
      const path = docx.page[`${which}Path`];
      const content = path ? await docx.sectionPartContent(path) : null;
      this.sections[which] = content;
      for (const p of content || []) for (const img of p.images) paths.add(img);
    }
    for (const path of paths) {
      const bytes = await docx.partBytes(path);
      if (!bytes) continue;
      const ext = path.split('.').pop().toLowerCase();
      const type = IMAGE_TYPES[ext];
      if (!type) continue;
      const url = URL.createObjectURL(new Blob([bytes], { type }));
      // An image the engine can't draw is left out rather than shown as a broken picture.
      try {
        const img = new Image();
        img.src = url;
        await img.decode();
        this.imageUrls.set(path, url);
      } catch {
        URL.revokeObjectURL(url);
      }
    }
  }

  // Sizes the sheet for the document (in the look's base font) and fills its header and footer.
  layout(docx, look) {
    const p = docx.page;
    const top = Math.max(24, p.header);
    const bottom = Math.max(24, p.footer);
    this.element.setAttribute('style', `${look.baseCss()}; width: ${p.width}px; min-height: ${p.height}px; ` +
      `padding: ${top}px ${p.right}px ${bottom}px ${p.left}px`);
    this.mount.style.minHeight = `${Math.max(200, p.height - p.top - p.bottom)}px`;
    this.headerBox.style.minHeight = `${Math.max(0, p.top - top)}px`;
    this.footerBox.style.minHeight = `${Math.max(0, p.bottom - bottom)}px`;
    this.fill(this.headerBox, this.sections.header);
    this.fill(this.footerBox, this.sections.footer);
  }

  fill(box, paragraphs) {
    box.textContent = '';
    for (const para of paragraphs || []) {
      const line = h('div', { className: 'section-line', style: `text-align: ${para.align === 'center' ? 'center' : para.align === 'right' || para.align === 'end' ? 'right' : 'left'}` });
      for (const img of para.images) {
        const url = this.imageUrls.get(img);
        if (url) line.append(h('img', { src: url, alt: '' }));
      }
      if (para.text.trim()) line.append(h('span', {}, para.text));
      if (line.childNodes.length) box.append(line);
    }
  }
}
