// The overview in a corner: the whole diagram and where the view is.

// Overview: the whole diagram in a corner with the view's rectangle. Very
// wide diagrams are stretched across so the strip stays visible.

export class Overview {
  // colours: the palette (colours.js).
  constructor(canvas, bitmap, bounds, colours) {
    this.canvas = canvas;
    this.bitmap = bitmap;
    this.bounds = bounds;
    this.base = document.createElement("canvas");
    this.colours = colours;
  }

  // Another palette, or the whole diagram's bitmap made again in it.
  setColours(colours, bitmap) {
    this.colours = colours;
    this.bitmap = bitmap;
    this.paintBase();
  }

  resize() {
    const dpr = window.devicePixelRatio || 1;
    const cw = this.canvas.clientWidth || 240;
    const ch = this.canvas.clientHeight || 120;
    this.canvas.width = Math.round(cw * dpr);
    this.canvas.height = Math.round(ch * dpr);
    this.layout(cw, ch, dpr);
    this.paintBase();
  }

  layout(cw, ch, dpr) {
    const b = this.bounds;
    const w = b.x1 - b.x0;
    const h = b.y1 - b.y0;
    const u = Math.min(cw / w, ch / h);
    const dw = Math.max(w * u, cw * 0.5);
    const dh = Math.max(h * u, ch * 0.35);
    this.sx = (dw / w) * dpr;
    this.sy = (dh / h) * dpr;
    this.left = ((cw - dw) / 2) * dpr;
    this.top = ((ch - dh) / 2) * dpr;
    this.dpr = dpr;
  }

  paintBase() {
    this.base.width = this.canvas.width;
    this.base.height = this.canvas.height;
    const ctx = this.base.getContext("2d");
    ctx.fillStyle = this.colours.overview;
    ctx.fillRect(0, 0, this.base.width, this.base.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "high";
    const bw = (this.bounds.x1 - this.bounds.x0) * this.sx;
    const bh = (this.bounds.y1 - this.bounds.y0) * this.sy;
    this.bitmap.drawWhole(ctx, this.left, this.top, bw, bh);
  }

  draw(r, selected) {
    const ctx = this.canvas.getContext("2d");
    ctx.drawImage(this.base, 0, 0);
    const x0 = this.left + (r.x0 - this.bounds.x0) * this.sx;
    const y0 = this.top + (r.y0 - this.bounds.y0) * this.sy;
    const w = Math.max(2, (r.x1 - r.x0) * this.sx);
    const h = Math.max(2, (r.y1 - r.y0) * this.sy);
    ctx.fillStyle = this.colours.viewFill;
    ctx.fillRect(x0, y0, w, h);
    ctx.strokeStyle = this.colours.selected;
    ctx.lineWidth = 1.5 * this.dpr;
    ctx.strokeRect(x0, y0, w, h);
    if (selected) this.dot(selected.x, selected.y);
  }

  dot(x, y) {
    const ctx = this.canvas.getContext("2d");
    ctx.fillStyle = this.colours.familyArrow;
    ctx.beginPath();
    ctx.arc(this.left + (x - this.bounds.x0) * this.sx, this.top + (y - this.bounds.y0) * this.sy, 3 * this.dpr, 0,
      2 * Math.PI);
    ctx.fill();
  }

  // The diagram point under an overview point (CSS pixels).
  toDiagram(px, py) {
    return {
      x: this.bounds.x0 + (px * this.dpr - this.left) / this.sx,
      y: this.bounds.y0 + (py * this.dpr - this.top) / this.sy,
    };
  }
}
