// The page's state: the view and its changes, the selection and the
// address that names it, the lit folder, the draws.

/* global Details, FULL_TEXT_SCALE, Family, Overview, Panels, Renderer, Search */

const MAX_SCALE = 16;

class App {
  constructor(diagram) {
    this.d = diagram;
    this.family = new Family(diagram);
    this.canvas = document.getElementById("diagram");
    this.renderer = new Renderer(this.canvas, diagram, this.family);
    this.overview = new Overview(document.getElementById("overview"), this.renderer.bitmap, this.renderer.bounds);
    this.details = new Details(document.getElementById("details"), diagram, (i) => this.selectBox(i, true));
    this.search = new Search(diagram, (i) => this.selectBox(i, true));
    this.view = { x: diagram.width / 2, y: diagram.height / 2, scale: 1 };
    this.folder = null; // the lit folder's path
    this.panels = new Panels(this);
    this.pending = 0;
    this.resize();
    this.view = this.fittedView();
  }

  // --- view

  // Fitted: the whole diagram in the part of the window the side panel
  // leaves free.
  fitScale() {
    const b = this.renderer.bounds;
    const r = this.renderer;
    const free = Math.max(1, r.cssWidth - this.panels.coveredWidth());
    return Math.min(free / (b.x1 - b.x0), r.cssHeight / (b.y1 - b.y0));
  }

  clampScale(scale) {
    const low = Math.min(this.fitScale() / 4, 1);
    return Math.min(MAX_SCALE, Math.max(low, scale));
  }

  fittedView() {
    const b = this.renderer.bounds;
    const scale = this.fitScale();
    return { x: (b.x0 + b.x1) / 2 - this.panels.coveredWidth() / 2 / scale, y: (b.y0 + b.y1) / 2, scale };
  }

  fit() {
    return this.setView(this.fittedView());
  }

  isFitted() {
    const f = this.fittedView();
    const v = this.view;
    return Math.abs(v.scale - f.scale) <= 1e-9 * f.scale && v.x === f.x && v.y === f.y;
  }

  setView(v) {
    const x = Number(v.x);
    const y = Number(v.y);
    const scale = Number(v.scale);
    if (Number.isFinite(x)) this.view.x = x;
    if (Number.isFinite(y)) this.view.y = y;
    if (Number.isFinite(scale) && scale > 0) this.view.scale = Math.min(MAX_SCALE, scale);
    const t0 = performance.now();
    this.drawNow();
    this.renderer.flush();
    return performance.now() - t0;
  }

  drawNow() {
    if (this.pending) cancelAnimationFrame(this.pending);
    this.pending = 0;
    const t0 = performance.now();
    this.renderer.draw(this.view);
    const sel = this.family.selected;
    const d = this.d;
    const mark = sel >= 0 ? { x: d.x[sel] + d.w[sel] / 2, y: d.y[sel] + d.h[sel] / 2 } : null;
    this.overview.draw(this.renderer.visible(this.view), mark);
    return performance.now() - t0;
  }

  requestDraw() {
    if (this.pending) return;
    this.pending = requestAnimationFrame(() => {
      this.pending = 0;
      this.drawNow();
    });
  }

  resize() {
    this.renderer.resize();
    this.overview.resize();
  }

  toDiagram(px, py) {
    const v = this.view;
    const r = this.renderer;
    return { x: v.x + (px - r.cssWidth / 2) / v.scale, y: v.y + (py - r.cssHeight / 2) / v.scale };
  }

  // Zooms keeping the diagram point under (px, py) where it is.
  zoomAt(px, py, factor) {
    const p = this.toDiagram(px, py);
    const scale = this.clampScale(this.view.scale * factor);
    const r = this.renderer;
    this.view.scale = scale;
    this.view.x = p.x - (px - r.cssWidth / 2) / scale;
    this.view.y = p.y - (py - r.cssHeight / 2) / scale;
    this.requestDraw();
  }

  panBy(dx, dy) {
    this.view.x -= dx / this.view.scale;
    this.view.y -= dy / this.view.scale;
    this.requestDraw();
  }

  // --- selection

  // A reader's deliberate choice of a prototype.
  choose(i) {
    this.selectBox(i, true);
  }

  selectBox(i, centre) {
    if (i < 0 || i >= this.d.count) return;
    this.family.select(i);
    this.folder = null;
    this.panels.reveal(i);
    this.details.show(i);
    const name = this.d.names[i];
    this.setHash(name === "" ? "" : "#" + encodeURIComponent(name));
    if (centre) this.centreOn(i);
    else this.requestDraw();
  }

  clearSelection() {
    this.family.clear();
    this.folder = null;
    this.panels.reveal(-1);
    this.details.clear();
    this.setHash("");
    this.requestDraw();
  }

  // Lights a folder's prototypes, dims the rest and fits the view to them.
  lightFolder(path, boxes) {
    this.family.light(boxes);
    this.folder = path;
    this.details.clear();
    this.setHash("");
    this.fitBoxes(boxes);
  }

  // Fits the view to the boxes in the part of the window the side panel
  // leaves free, no closer than 1:1.
  fitBoxes(boxes) {
    if (boxes.length === 0) {
      this.requestDraw();
      return;
    }
    const d = this.d;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const i of boxes) {
      x0 = Math.min(x0, d.x[i]);
      y0 = Math.min(y0, d.y[i]);
      x1 = Math.max(x1, d.x[i] + d.w[i]);
      y1 = Math.max(y1, d.y[i] + d.h[i]);
    }
    const r = this.renderer;
    const left = this.panels.coveredWidth();
    const free = Math.max(1, r.cssWidth - left);
    const scale = this.clampScale(Math.min(1, (0.9 * free) / (x1 - x0 + 40), (0.9 * r.cssHeight) / (y1 - y0 + 40)));
    this.setView({ x: (x0 + x1) / 2 - left / 2 / scale, y: (y0 + y1) / 2, scale });
  }

  setHash(hash) {
    try {
      const base = location.pathname + location.search;
      history.replaceState(null, "", hash === "" ? base : hash);
    } catch {
      // Some file:// settings refuse it; the page works without.
    }
  }

  // Centres the box, zooming in when its text would not be legible.
  centreOn(i) {
    const d = this.d;
    const r = this.renderer;
    let scale = this.view.scale;
    if (scale < FULL_TEXT_SCALE) {
      scale = Math.min(1, (0.8 * r.cssWidth) / d.w[i], (0.8 * r.cssHeight) / d.h[i]);
    }
    this.setView({ x: d.x[i] + d.w[i] / 2, y: d.y[i] + d.h[i] / 2, scale });
  }

  selectName(name) {
    if (name === null || name === undefined || name === "") {
      this.clearSelection();
      return true;
    }
    const i = this.d.indexOfName(String(name));
    if (i < 0) return false;
    this.selectBox(i, true);
    return true;
  }

  selectFromHash() {
    const raw = location.hash.slice(1);
    if (raw === "") return;
    let name = raw;
    try {
      name = decodeURIComponent(raw);
    } catch {
      // A malformed escape: look the raw text up.
    }
    this.selectName(name);
  }

  // The finer bitmaps, one at a time once the page is up, so the first
  // screen does not wait for them.
  refineLater() {
    setTimeout(() => {
      if (this.renderer.bitmap.refine()) this.refineLater();
    }, 50);
  }
}
