// The whole-diagram bitmap of a large diagram, computed in JavaScript. The
// canvas would take hundreds of milliseconds to stroke a hundred thousand
// sub-pixel boxes; here each box and each stretch adds its coverage to the
// pixels it touches (boxes and lines at least a pixel wide, as the main
// view draws them), and the coverage becomes colour once.

import {LineLayer} from "./line_layer.js";
import {runSteps} from "./steps.js";

const STEP = 4096; // runs, boxes, or rows of 64 pixels between two yields

export class Raster {
  // frame: the scale, the diagram point at pixel (0, 0), the size in pixels,
  // the runs of stretches of the index (or null: the stretches are taken
  // arrow by arrow) and the inks ([r, g, b] each: background, paper, line,
  // box).
  constructor(frame, diagram) {
    this.frame = frame;
    this.d = diagram;
    this.w = frame.w;
    this.h = frame.h;
    this.paper = new Float32Array(this.w * this.h);
    this.boxInk = new Float32Array(this.w * this.h);
    this.ends = new Float64Array(8); // two stretches' ends (line)
    this.lines = new LineLayer();
    this.lines.reset(this.w, this.h);
  }

  // The bitmap's pixels, RGBA, row by row (as ImageData holds them).
  render() {
    return runSteps(this.rendering());
  }

  // render() as a generator of steps (steps.js).
  // The loops are plain functions over batches: a generator's own loops
  // run slower.
  *rendering() {
    if (this.frame.chunks === null) {
      const ends = { seg: new Float64Array(4), box: new Float64Array(4), from: 0 };
      for (let s = 0; s < this.d.segmentCount; s += 4 * STEP) {
        this.arrows(ends, s, Math.min(this.d.segmentCount, s + 4 * STEP));
        yield;
      }
    } else {
      const runs = this.frame.chunks.first.length - 1;
      for (let c = 0; c < runs; c += STEP) {
        this.runs(c, Math.min(runs, c + STEP));
        yield;
      }
    }
    this.lines.resolve();
    yield;
    for (let i = 0; i < this.d.count; i += STEP) {
      for (let j = i; j < Math.min(this.d.count, i + STEP); j++) this.box(j);
      yield;
    }
    const pixels = new Uint8ClampedArray(4 * this.w * this.h);
    const out = new Uint32Array(pixels.buffer);
    const rows = Math.max(1, Math.floor((64 * STEP) / this.w));
    for (let r = 0; r < this.h; r += rows) {
      this.colour(out, r, Math.min(this.h, r + rows));
      yield;
    }
    return pixels;
  }

  // The runs of stretches from to end.
  runs(from, end) {
    const { first, extents } = this.frame.chunks;
    for (let c = from; c < end; c++) {
      // A run smaller than two pixels is drawn as one stretch from its
      // start to its end: the same ink at this size, a fraction of the work.
      const size = Math.max(extents[4 * c + 2] - extents[4 * c], extents[4 * c + 3] - extents[4 * c + 1]);
      if (size * this.frame.scale < 2) {
        this.line(first[c], first[c + 1] - 1);
      } else {
        for (let s = first[c]; s < first[c + 1]; s++) this.line(s, s);
      }
    }
  }

  // Stretches from to end, arrow by arrow: as runs() draws them, but
  // cutting the runs as it goes (those smaller than two pixels, within an
  // arrow). open: the run open at from ({from, box}: its first stretch and
  // extent).
  arrows(open, from, end) {
    const d = this.d;
    const { seg, box } = open;
    const most = 2 / this.frame.scale;
    for (let s = from; s < end; s++) {
      d.stretchInto(s, seg, 0);
      const pad = d.segHead[s] ? 16 : 1;
      const x0 = Math.min(seg[0], seg[2]) - pad;
      const y0 = Math.min(seg[1], seg[3]) - pad;
      const x1 = Math.max(seg[0], seg[2]) + pad;
      const y1 = Math.max(seg[1], seg[3]) + pad;
      if (s > open.from && d.segArrow[s] === d.segArrow[s - 1]) {
        const gx0 = Math.min(box[0], x0);
        const gy0 = Math.min(box[1], y0);
        const gx1 = Math.max(box[2], x1);
        const gy1 = Math.max(box[3], y1);
        if (gx1 - gx0 < most && gy1 - gy0 < most) {
          box[0] = gx0;
          box[1] = gy0;
          box[2] = gx1;
          box[3] = gy1;
          continue;
        }
      }
      if (s > open.from) this.line(open.from, s - 1);
      open.from = s;
      box[0] = x0;
      box[1] = y0;
      box[2] = x1;
      box[3] = y1;
    }
    if (end === d.segmentCount && end > open.from) this.line(open.from, end - 1);
  }

  // Adds weight times the area of the rectangle (bitmap pixels) to acc.
  add(acc, x0, y0, x1, y1, weight) {
    const c0 = Math.max(0, Math.floor(x0));
    const c1 = Math.min(this.w - 1, Math.ceil(x1) - 1);
    const r0 = Math.max(0, Math.floor(y0));
    const r1 = Math.min(this.h - 1, Math.ceil(y1) - 1);
    for (let r = r0; r <= r1; r++) {
      const cover = Math.min(y1, r + 1) - Math.max(y0, r);
      for (let c = c0; c <= c1; c++) {
        acc[r * this.w + c] += weight * cover * (Math.min(x1, c + 1) - Math.max(x0, c));
      }
    }
  }

  box(i) {
    const d = this.d;
    const s = this.frame.scale;
    const x0 = (d.x[i] - this.frame.ox) * s;
    const y0 = (d.y[i] - this.frame.oy) * s;
    const x1 = x0 + d.w[i] * s;
    const y1 = y0 + d.h[i] * s;
    this.add(this.paper, x0, y0, x1, y1, 1);
    if (x1 - x0 < 3 || y1 - y0 < 3) {
      // A dot: the outline of a box this small covers it.
      const cx = (x0 + x1) / 2;
      const cy = (y0 + y1) / 2;
      const hw = Math.max(0.5, (x1 - x0) / 2);
      const hh = Math.max(0.5, (y1 - y0) / 2);
      this.add(this.boxInk, cx - hw, cy - hh, cx + hw, cy + hh, 1);
      return;
    }
    const e = Math.max(0.5, s);
    this.add(this.boxInk, x0 - e, y0 - e, x1 + e, y0 + e, 1);
    this.add(this.boxInk, x0 - e, y1 - e, x1 + e, y1 + e, 1);
    this.add(this.boxInk, x0 - e, y0 + e, x0 + e, y1 - e, 1);
    this.add(this.boxInk, x1 - e, y0 + e, x1 + e, y1 - e, 1);
  }

  // From the start of stretch s to the end of stretch t.
  line(s, t) {
    const k = this.frame.scale;
    const ox = this.frame.ox;
    const oy = this.frame.oy;
    const ends = this.ends;
    this.d.stretchInto(s, ends, 0);
    if (t !== s) this.d.stretchInto(t, ends, 4);
    else ends.copyWithin(4, 0, 4);
    const x1 = ends[0];
    const y1 = ends[1];
    const x2 = ends[6];
    const y2 = ends[7];
    if (x1 === x2 && y1 === y2) return;
    this.lines.line((x1 - ox) * k, (y1 - oy) * k, (x2 - ox) * k, (y2 - oy) * k);
  }

  // Rows from to end: background, then paper, then the arrows' grey, then
  // the boxes' ink.
  colour(out, from, end) {
    const mix = (a, b, t) => a + (b - a) * t;
    const { background, paper: sheet, line: grey, box: frame } = this.frame.inks;
    const lineInk = this.lines.diff;
    for (let r = from; r < end; r++) {
      for (let c = 0; c < this.w; c++) {
        const p = r * this.w + c;
        const paper = Math.min(1, this.paper[p]);
        const line = Math.min(1, Math.max(0, lineInk[r * (this.w + 1) + c] * 0.7));
        const box = Math.min(1, this.boxInk[p] * 0.85);
        const red = mix(mix(mix(background[0], sheet[0], paper), grey[0], line), frame[0], box);
        const green = mix(mix(mix(background[1], sheet[1], paper), grey[1], line), frame[1], box);
        const blue = mix(mix(mix(background[2], sheet[2], paper), grey[2], line), frame[2], box);
        out[p] = 0xff000000 | (Math.round(blue) << 16) | (Math.round(green) << 8) | Math.round(red);
      }
    }
  }
}
