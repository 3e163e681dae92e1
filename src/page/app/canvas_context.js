// A canvas behind the painter's drawing context (painter.js says what each
// call does).

export class CanvasContext {
  // ctx: a canvas's 2D context.
  constructor(ctx) {
    this.ctx = ctx;
  }

  setScale(k) {
    this.ctx.setTransform(k, 0, 0, k, 0, 0);
  }

  beginPath() {
    this.ctx.beginPath();
  }

  moveTo(x, y) {
    this.ctx.moveTo(x, y);
  }

  lineTo(x, y) {
    this.ctx.lineTo(x, y);
  }

  rect(x, y, w, h) {
    this.ctx.rect(x, y, w, h);
  }

  fill(ink) {
    this.ctx.fillStyle = ink;
    this.ctx.fill();
  }

  stroke(ink, width, dash) {
    const ctx = this.ctx;
    ctx.strokeStyle = ink;
    ctx.lineWidth = width;
    if (dash === null) {
      ctx.stroke();
      return;
    }
    ctx.setLineDash(dash);
    ctx.stroke();
    ctx.setLineDash([]);
  }

  fillRect(x, y, w, h, ink) {
    this.ctx.fillStyle = ink;
    this.ctx.fillRect(x, y, w, h);
  }

  strokeRect(x, y, w, h, ink, width) {
    this.ctx.strokeStyle = ink;
    this.ctx.lineWidth = width;
    this.ctx.strokeRect(x, y, w, h);
  }

  textStyle(size, ink) {
    this.ctx.font = size + "px sans-serif";
    this.ctx.fillStyle = ink;
  }

  text(s, x, y) {
    this.ctx.fillText(s, x, y);
  }
}
