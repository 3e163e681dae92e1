// The main canvas: the level of detail by scale, and the draw of what the
// spatial indexes find in view.

import {CanvasContext} from "./canvas_context.js";
import {CUT, clip} from "./clip.js";
import {rgb} from "./colours.js";
import {FULL_TEXT_SCALE, NAMES_SCALE} from "./detail_levels.js";
import {boxExtents} from "./extents.js";
import {LineLayer} from "./line_layer.js";
import {Painter} from "./painter.js";
import {diagramPicture, paintDiagram} from "./pictures.js";
import {RunIndex} from "./run_index.js";
import {SpatialIndex} from "./spatial_index.js";
import {runSteps} from "./steps.js";
import {StretchView} from "./stretch_view.js";
import {WholeBitmap} from "./whole_bitmap.js";

const OVERLAY_LIMIT = 20000; // family items drawn over the bitmap at most
const HEAVY_SEGMENTS = 600; // from this many stretches in view, the line layer
// The canvas strokes a one-pixel line in tens of microseconds a window's
// width: from this much length in view (device pixels), the stretches of a
// near view whose lines are one device pixel wide (up to one device pixel a
// diagram pixel) go through the line layer too (drawLayered).
const LAYERED_LENGTH = 16000;

// Renderer: the main canvas. Picks the level of detail from the scale and
// draws only what the spatial indexes find in view: through the painter,
// and, where the canvas's own costs call for it, straight onto the canvas
// (the line layer, the bitmaps, the strokes cut to a box).

// What the renderer draws from, made from the diagram as a generator of
// steps (steps.js): the bounds, the runs of stretches, the bitmap made at
// load, and the indexes of the boxes and of the runs, whose filling is left
// to indexing() (the first draw from the bitmap needs none). stage(name) is
// told what is being made; screen: see WholeBitmap.
export const renderingParts = function* renderingParts(diagram, colours, stage = () => {}, screen = null) {
  stage("bounds");
  const bounds = diagram.bounds();
  yield;
  const segIndex = new RunIndex(diagram, bounds);
  stage("bitmap");
  const bitmap = new WholeBitmap(diagram, bounds, segIndex, colours, true, screen);
  yield* bitmap.making;
  const boxIndex = new SpatialIndex(bounds, boxExtents(diagram), true);
  return { bounds, boxIndex, segIndex, bitmap };
};

export class Renderer {
  // colours: the palette it draws in (colours.js); parts: what it draws
  // from (renderingParts), made here when not given.
  constructor(canvas, diagram, family, colours, parts = undefined) {
    if (parts === undefined) {
      parts = runSteps(renderingParts(diagram, colours));
      runSteps(parts.boxIndex.filling);
      runSteps(parts.segIndex.filling);
    }
    this.canvas = canvas;
    this.ctx = canvas.getContext("2d", { alpha: false });
    // What the painters of this canvas draw through (the family view's too).
    this.context = new CanvasContext(this.ctx);
    this.d = diagram;
    // The stretches a draw needs, decoded: the painter reads the diagram
    // through it.
    this.stretches = new StretchView(diagram);
    this.v = this.stretches.view;
    this.family = family;
    this.colours = colours;
    this.painter = new Painter(this.context, this.v, family, this.colours);
    this.bounds = parts.bounds;
    this.boxIndex = parts.boxIndex;
    this.segIndex = parts.segIndex;
    // What the indexes find in view, grown as needed (listed()).
    this.chunkList = new Int32Array(1024);
    this.boxList = new Int32Array(1024);
    this.segIds = new Int32Array(1024); // the diagram's stretches in view
    this.segList = this.stretches.list; // the same, decoded (this.v's)
    this.dpr = 1;
    this.cssWidth = 1;
    this.cssHeight = 1;
    // Made in another palette when the colours changed while it was made.
    this.bitmap = parts.bitmap.colours === colours ? parts.bitmap :
      new WholeBitmap(diagram, this.bounds, this.segIndex, colours);
    this.layer = new LineLayer();
  }

  // Draws in another palette from now on (the whole-diagram bitmaps are
  // made again in it).
  setColours(colours) {
    if (colours === this.colours) return;
    this.colours = colours;
    this.painter.colours = colours;
    this.bitmap = new WholeBitmap(this.d, this.bounds, this.segIndex, colours);
  }

  resize() {
    this.dpr = window.devicePixelRatio || 1;
    this.cssWidth = Math.max(1, window.innerWidth);
    this.cssHeight = Math.max(1, window.innerHeight);
    this.canvas.width = Math.round(this.cssWidth * this.dpr);
    this.canvas.height = Math.round(this.cssHeight * this.dpr);
  }

  // The diagram rectangle the view shows.
  visible(view) {
    const hw = this.cssWidth / 2 / view.scale;
    const hh = this.cssHeight / 2 / view.scale;
    return { x0: view.x - hw, y0: view.y - hh, x1: view.x + hw, y1: view.y + hh };
  }

  draw(view) {
    const ctx = this.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const r = this.visible(view);
    const k = view.scale * this.dpr;
    const level = this.bitmap.levelFor(k, view.scale);
    const nb = level === null ? this.listed(this.boxIndex, "boxList", r.x0, r.y0, r.x1, r.y1) : 0;
    const ns = level === null ? this.segmentsIn(r) : 0;
    const heavy = ns > HEAVY_SEGMENTS;
    const layered = !heavy && level === null && view.scale >= NAMES_SCALE && k <= 1 && !this.family.active() &&
      this.painter.hidden === null && this.strokeLength(r, k, ns) > LAYERED_LENGTH;
    // The line layer paints the whole window; otherwise clear it first.
    if (!heavy && !layered) {
      ctx.fillStyle = this.colours.background;
      ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    }
    if (level !== null) {
      this.drawBitmap(level, r, k);
      return;
    }
    const p = this.painter;
    p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
    if (heavy) {
      this.drawHeavy(r, k, nb, ns, view.scale);
    } else if (layered) {
      this.drawLayered(r, k, nb, ns, view.scale);
    } else {
      paintDiagram(p, view.scale, this.boxList, nb, this.segList, ns);
    }
  }

  // The part of the diagram the view shows, as the exports draw it: what
  // the indexes find in view, in document order.
  picture(view) {
    const r = this.visible(view);
    const nb = this.listed(this.boxIndex, "boxList", r.x0, r.y0, r.x1, r.y1);
    const nc = this.listed(this.segIndex, "chunkList", r.x0, r.y0, r.x1, r.y1);
    const first = this.segIndex.chunks.first;
    const segs = [];
    for (let k = 0; k < nc; k++) {
      const c = this.chunkList[k];
      for (let s = first[c]; s < first[c + 1]; s++) segs.push(s);
    }
    // A view of its own: the picture is drawn after draws to come.
    const own = new StretchView(this.d);
    const v = own.decode(segs, segs.length);
    return diagramPicture(v, this.family, r, view.scale, this.boxList.slice(0, nb), own.list.slice(0, segs.length),
      this.painter.hidden);
  }

  // Views crossed by many stretches: the stretches go through the line
  // layer under the boxes (the SVG would put some over earlier boxes; in a
  // view this crowded that order is lost in the mass of lines anyway), the
  // family's own arrows and the heads over them.
  drawHeavy(r, k, nb, ns, scale) {
    const p = this.painter;
    const f = this.family;
    const d = this.v;
    const layer = this.layer;
    layer.reset(this.canvas.width, this.canvas.height);
    const family = [];
    const heads = [];
    for (let j = 0; j < ns; j++) {
      const s = this.segList[j];
      if (f.active() && f.isFamilyArrow(d.segArrow[s])) {
        family.push(s);
        continue;
      }
      layer.line((d.seg[4 * s] - r.x0) * k, (d.seg[4 * s + 1] - r.y0) * k, (d.seg[4 * s + 2] - r.x0) * k,
        (d.seg[4 * s + 3] - r.y0) * k);
      if (d.segHead[s]) heads.push(s);
    }
    const c = this.colours;
    layer.paint(this.ctx, rgb(c.background), rgb(f.active() ? c.dimInk : c.ink));
    p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
    p.heads(heads, f.active() ? c.dimInk : c.ink);
    p.segmentPath(family, family.length, () => true, c.familyArrow, 2);
    if (scale >= NAMES_SCALE) {
      for (let j = 0; j < nb; j++) p.boxFrame(this.boxList[j], p.boxInk(this.boxList[j]));
      p.texts(this.boxList, nb, scale >= FULL_TEXT_SCALE);
    } else {
      p.batched(this.boxList, nb, [], 0);
    }
    if (f.active()) p.outline(f.selected);
  }

  // How long the stretches in view are, about, in device pixels.
  strokeLength(r, k, ns) {
    const seg = this.v.seg;
    const vw = r.x1 - r.x0;
    const vh = r.y1 - r.y0;
    let length = 0;
    for (let j = 0; j < ns; j++) {
      const s = this.segList[j];
      length += Math.min(Math.abs(seg[4 * s + 2] - seg[4 * s]), vw) + Math.min(Math.abs(seg[4 * s + 3] - seg[4 * s + 1]), vh);
    }
    return length * k;
  }

  // Near views with long stretches and no selection: stacked as ordered()
  // stacks them, a box over the arrows of the boxes before it and under its
  // own and those after, but the stretches go through the line layer under
  // every box, and only the parts the SVG draws over a box (its arrows and
  // the later boxes') are stroked again over it, cut to it.
  drawLayered(r, k, nb, ns, scale) {
    const p = this.painter;
    const d = this.v;
    const ctx = this.ctx;
    const layer = this.layer;
    const seg = d.seg;
    const ox = r.x0;
    const oy = r.y0;
    layer.reset(this.canvas.width, this.canvas.height);
    const heads = [];
    for (let j = 0; j < ns; j++) {
      const s = this.segList[j];
      layer.line((seg[4 * s] - ox) * k, (seg[4 * s + 1] - oy) * k, (seg[4 * s + 2] - ox) * k, (seg[4 * s + 3] - oy) * k);
      if (d.segHead[s]) heads.push(s);
    }
    const ink = this.colours.ink;
    layer.paint(ctx, rgb(this.colours.background), rgb(ink));
    p.begin(ox, oy, k, r.x1 - r.x0, r.y1 - r.y0);
    p.heads(heads, ink);
    const over = [];
    for (let b = 0; b < nb; b++) {
      const i = this.boxList[b];
      p.boxFrame(i, ink);
      // The frame's stroke and a device pixel of its edge.
      const m = p.width(2) / 2 + 1 / k;
      const left = d.x[i] - m - ox;
      const top = d.y[i] - m - oy;
      const right = d.x[i] + d.w[i] + m - ox;
      const bottom = d.y[i] + d.h[i] + m - oy;
      ctx.beginPath();
      over.length = 0;
      for (let j = 0; j < ns; j++) {
        const s = this.segList[j];
        if (d.arrowChild[d.segArrow[s]] < i) continue;
        const x1 = seg[4 * s] - ox;
        const y1 = seg[4 * s + 1] - oy;
        const x2 = seg[4 * s + 2] - ox;
        const y2 = seg[4 * s + 3] - oy;
        if (clip(x1, y1, x2, y2, left, top, right, bottom)) {
          ctx.moveTo(CUT[0], CUT[1]);
          ctx.lineTo(CUT[2], CUT[3]);
        }
        // A head reaches 15 px past its end.
        if (d.segHead[s] && x2 >= left - 16 && x2 <= right + 16 && y2 >= top - 16 && y2 <= bottom + 16) over.push(s);
      }
      ctx.strokeStyle = ink;
      ctx.lineWidth = p.width(1);
      ctx.stroke();
      if (over.length > 0) {
        ctx.save();
        ctx.beginPath();
        ctx.rect(left, top, right - left, bottom - top);
        ctx.clip();
        p.heads(over, ink);
        ctx.restore();
      }
    }
    p.texts(this.boxList, nb, scale >= FULL_TEXT_SCALE);
  }

  // The stretches of the runs in view, in document order: decoded as the
  // view's 0, 1, ... (this.v), listed in segList.
  segmentsIn(r) {
    // Order only matters where the view is not crowded (see drawHeavy).
    const nc = this.listed(this.segIndex, "chunkList", r.x0, r.y0, r.x1, r.y1, false);
    if (nc <= HEAVY_SEGMENTS) this.chunkList.subarray(0, nc).sort();
    const first = this.segIndex.chunks.first;
    let total = 0;
    for (let k = 0; k < nc; k++) total += first[this.chunkList[k] + 1] - first[this.chunkList[k]];
    if (total > this.segIds.length) this.segIds = new Int32Array(2 * total);
    let n = 0;
    for (let k = 0; k < nc; k++) {
      const c = this.chunkList[k];
      for (let s = first[c]; s < first[c + 1]; s++) this.segIds[n++] = s;
    }
    this.stretches.decode(this.segIds, n);
    this.segList = this.stretches.list;
    return n;
  }

  // The boxes the filters hide (a flag a box, or null), drawn dimmed.
  setHidden(hidden) {
    this.painter.hidden = hidden;
  }

  // Whole views: the bitmap made at load, the family drawn over it, and a
  // veil over the hidden boxes.
  drawBitmap(level, r, k) {
    const ctx = this.ctx;
    ctx.globalAlpha = this.family.active() ? this.colours.fade : 1;
    this.bitmap.draw(ctx, level, r, k);
    ctx.globalAlpha = 1;
    const p = this.painter;
    p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
    if (this.family.active()) this.drawFamilyOverlay(r);
    if (p.hidden !== null) this.veilHidden(r, k);
    if (this.family.active()) p.outline(this.family.selected);
  }

  // The bitmap cannot change at each filter: the hidden boxes in view are
  // covered, a device pixel around, with the background made translucent.
  veilHidden(r, k) {
    const n = this.listed(this.boxIndex, "boxList", r.x0, r.y0, r.x1, r.y1);
    const hidden = this.painter.hidden;
    const d = this.d;
    const g = this.context;
    const pad = 1 / k;
    g.beginPath();
    for (let j = 0; j < n; j++) {
      const i = this.boxList[j];
      if (hidden[i]) g.rect(d.x[i] - r.x0 - pad, d.y[i] - r.y0 - pad, d.w[i] + 2 * pad, d.h[i] + 2 * pad);
    }
    g.fill(this.colours.veil);
  }

  drawFamilyOverlay(r) {
    const d = this.d;
    const f = this.family;
    const inView = (i) => d.x[i] <= r.x1 && d.x[i] + d.w[i] >= r.x0 && d.y[i] <= r.y1 && d.y[i] + d.h[i] >= r.y0;
    const boxes = f.members.filter(inView).slice(0, OVERLAY_LIMIT);
    const segs = [];
    for (const e of f.arrows.slice(0, OVERLAY_LIMIT)) {
      const first = e === 0 ? 0 : this.segmentAfter(e - 1);
      const last = this.segmentAfter(e);
      for (let s = first; s < last; s++) segs.push(s);
    }
    this.stretches.decode(segs, segs.length);
    this.painter.segmentPath(this.stretches.list, segs.length, () => true, this.colours.familyArrow, 2);
    this.painter.boxPath(boxes, boxes.length, () => true, this.colours.familyBox);
  }

  // The first segment after arrow e's: found by search since the segment
  // table is in arrow order.
  segmentAfter(e) {
    const a = this.d.segArrow;
    let lo = 0;
    let hi = a.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (a[mid] <= e) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // Canvas drawing is recorded and rasterized later; taking a snapshot of
  // the canvas makes it happen now, so a draw's time includes it.
  flush() {
    if (!this.probe) {
      this.probe = document.createElement("canvas");
      this.probe.width = 1;
      this.probe.height = 1;
    }
    const ctx = this.probe.getContext("2d");
    ctx.drawImage(this.canvas, 0, 0, 1, 1, 0, 0, 1, 1);
  }

  // What the index finds in the rectangle, into the list this[list] names
  // (in index order unless sorted is false); the list is grown when it
  // cannot hold them (the index counts what it cannot write) and the query
  // made again. Returns how many.
  listed(index, list, x0, y0, x1, y1, sorted = true) {
    if (index.filling !== null) runSteps(index.filling); // wanted now
    const n = index.query(x0, y0, x1, y1, this[list], sorted);
    if (n <= this[list].length) return n;
    this[list] = new Int32Array(2 * n);
    return index.query(x0, y0, x1, y1, this[list], sorted);
  }

  // The indexes' filling, as a generator of steps (steps.js), run in
  // slices once the page is ready; a query before the end finishes it.
  *indexing() {
    for (const index of [this.boxIndex, this.segIndex]) if (index.filling !== null) yield* index.filling;
  }

  // The topmost box under a diagram point, or -1.
  boxAt(x, y) {
    const n = this.listed(this.boxIndex, "boxList", x, y, x, y);
    const d = this.d;
    for (let k = n - 1; k >= 0; k--) {
      const i = this.boxList[k];
      if (x >= d.x[i] && x <= d.x[i] + d.w[i] && y >= d.y[i] && y <= d.y[i] + d.h[i]) return i;
    }
    return -1;
  }
}
