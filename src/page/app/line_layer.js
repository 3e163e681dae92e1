// One-pixel lines rasterized in script into per-row coverage, for views
// crossed by tens of thousands of stretches and for the whole-diagram
// bitmaps of large diagrams.

import {CUT, clip} from "./clip.js";

// LineLayer: one-pixel lines rasterized into per-row coverage differences.
// A packed diagram's view can be crossed by tens of thousands of long, nearly
// level stretches; stroking each over the width of the window costs the
// canvas hundreds of milliseconds, while here a stretch costs one update per
// pixel row it crosses, and the coverage is summed once for the window.

export class LineLayer {
  constructor() {
    this.w = 0;
    this.h = 0;
    this.diff = new Float32Array(0);
  }

  // Clears the layer for a w x h pixel area.
  reset(w, h) {
    if (w !== this.w || h !== this.h) {
      this.w = w;
      this.h = h;
      this.diff = new Float32Array((w + 1) * h);
      this.image = null;
    } else if (!this.clean) {
      this.diff.fill(0);
    }
    this.clean = false;
    this.top = h; // the rows with ink: top to bottom
    this.bottom = -1;
  }

  // Adds coverage a to row r from x0 to x1 (pixels, x0 <= x1).
  span(r, x0, x1, a) {
    if (r < 0 || r >= this.h || a <= 0) return;
    if (r < this.top) this.top = r;
    if (r > this.bottom) this.bottom = r;
    const w = this.w;
    const lo = x0 < 0 ? 0 : x0 > w ? w : x0;
    const hi = x1 < 0 ? 0 : x1 > w ? w : x1;
    const c0 = Math.floor(lo);
    const c1 = Math.floor(hi);
    const row = r * (w + 1);
    const diff = this.diff;
    if (c0 === c1) {
      // Inside one pixel: its share of the pixel.
      const part = a * (hi - lo);
      diff[row + c0] += part;
      diff[row + c0 + 1] -= part;
      return;
    }
    diff[row + c0] += a;
    diff[row + c1] -= a;
  }

  // A line one pixel wide between two points (pixels), cut to the layer.
  line(x1, y1, x2, y2) {
    const dx = Math.abs(x2 - x1);
    const dy = Math.abs(y2 - y1);
    if (dx <= 1 && dy <= 1) {
      // Within a pixel or so (most stretches of a far view): one piece.
      const half = Math.max(dx, dy) / 2;
      const x = (x1 + x2) / 2;
      this.shared((y1 + y2) / 2, x - half, x + half);
      return;
    }
    if (dx >= dy) this.shallow(x1, y1, x2, y2);
    else this.steep(x1, y1, x2, y2);
  }

  // Clips the stretch to the layer and a pixel around it into CUT, its ends
  // swapped first when asked; false when nothing of it is left.
  cut(x1, y1, x2, y2, swap) {
    const right = this.w + 1;
    const bottom = this.h + 1;
    if (swap) return clip(x2, y2, x1, y1, -1, -1, right, bottom);
    return clip(x1, y1, x2, y2, -1, -1, right, bottom);
  }

  // Mostly level: in each piece where the centre stays between two pixel
  // centres, the ink is shared by the two rows by the piece's mean height.
  shallow(x1, y1, x2, y2) {
    if (!this.cut(x1, y1, x2, y2, x2 < x1)) return;
    x1 = CUT[0];
    y1 = CUT[1];
    x2 = CUT[2];
    y2 = CUT[3];
    const dy = y2 - y1;
    if (Math.abs(dy) < 1e-9) {
      this.shared(y1, x1, x2);
      return;
    }
    const slope = (x2 - x1) / dy;
    const ya = y1 < y2 ? y1 : y2;
    const yb = y1 < y2 ? y2 : y1;
    for (let k = Math.floor(ya - 0.5); k + 0.5 < yb; k++) {
      const ys = ya > k + 0.5 ? ya : k + 0.5;
      const ye = yb < k + 1.5 ? yb : k + 1.5;
      const xs = x1 + (ys - y1) * slope;
      const xe = x1 + (ye - y1) * slope;
      if (xs < xe) this.shared((ys + ye) / 2, xs, xe);
      else this.shared((ys + ye) / 2, xe, xs);
    }
  }

  // The two rows a level piece at height y covers, from x0 to x1.
  shared(y, x0, x1) {
    const k = Math.floor(y - 0.5);
    const t = y - 0.5 - k;
    this.span(k, x0, x1, 1 - t);
    this.span(k + 1, x0, x1, t);
  }

  // Mostly upright: each row crossed gets the ink across its two columns.
  steep(x1, y1, x2, y2) {
    if (!this.cut(x1, y1, x2, y2, y2 < y1)) return;
    x1 = CUT[0];
    y1 = CUT[1];
    x2 = CUT[2];
    y2 = CUT[3];
    const slope = (x2 - x1) / (y2 - y1);
    for (let r = Math.max(0, Math.floor(y1)); r < y2 && r < this.h; r++) {
      const ys = Math.max(y1, r);
      const ye = Math.min(y2, r + 1);
      const x = x1 + ((ys + ye) / 2 - y1) * slope - 0.5;
      const c = Math.floor(x);
      const t = x - c;
      const cover = ye - ys;
      this.span(r, c, c + 1, cover * (1 - t));
      this.span(r, c + 1, c + 2, cover * t);
    }
  }

  // Turns the differences into coverage, in place (stride w + 1).
  resolve() {
    const { w, h, diff } = this;
    for (let r = 0; r < h; r++) {
      let sum = 0;
      for (let p = r * (w + 1), end = p + w; p < end; p++) {
        sum += diff[p];
        diff[p] = sum;
      }
    }
  }

  // Paints the coverage as ink over a plain background onto ctx at (0, 0)
  // in device pixels; replaces what was there. Only the rows with ink go
  // through the image; the rest is filled plain. The differences are summed
  // and cleared on the way, so the next reset has nothing to clear.
  paint(ctx, background, ink) {
    const { w, h, diff, top, bottom } = this;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = `rgb(${background[0]}, ${background[1]}, ${background[2]})`;
    this.clean = true;
    if (bottom < top) {
      ctx.fillRect(0, 0, w, h);
      return;
    }
    // The rows the image does not cover.
    if (top > 0) ctx.fillRect(0, 0, w, top);
    if (bottom < h - 1) ctx.fillRect(0, bottom + 1, w, h - bottom - 1);
    if (!this.image) this.image = ctx.createImageData(w, h);
    const out = new Uint32Array(this.image.data.buffer);
    const shade = palette(background, ink);
    // A row changes only where a line begins, ends or crosses into it.
    for (let r = top; r <= bottom; r++) {
      let a = 0;
      let pixel = shade[0];
      for (let p = r * (w + 1), q = r * w, end = q + w; q < end; p++, q++) {
        const change = diff[p];
        if (change !== 0) {
          a += change;
          diff[p] = 0;
          pixel = shade[a <= 0.002 ? 0 : a >= 1 ? 255 : (a * 255) | 0];
        }
        out[q] = pixel;
      }
      diff[r * (w + 1) + w] = 0;
    }
    ctx.putImageData(this.image, 0, 0, 0, top, w, bottom - top + 1);
  }
}

// The 256 pixels (as 32-bit RGBA) from background to ink.
function palette(background, ink) {
  const shade = new Uint32Array(256);
  for (let i = 0; i < 256; i++) {
    const t = i / 255;
    const c = (k) => Math.round(background[k] + (ink[k] - background[k]) * t);
    shade[i] = (0xff000000 | (c(2) << 16) | (c(1) << 8) | c(0)) >>> 0;
  }
  return shade;
}
