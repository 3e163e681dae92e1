// The spatial index that finds what lies in view: a grid of levels whose
// cells double in size. An item goes to the level where it covers at most
// two cells each way, so a stretch of a million pixels fills a handful of
// cells instead of thousands.

import {runSteps} from "./steps.js";

const STEP = 8192; // items placed between two yields of the filling

export class SpatialIndex {
  // bounds: {x0, y0, x1, y1}, an extent that holds every item (the part
  // of an item outside it is in no cell); boxes: four numbers an item, its
  // extent as minX, minY, maxX, maxY (extents.js). later: the filling is
  // left to this.filling, a generator of steps (steps.js), to be run before
  // the first query; else it is done here.
  constructor(bounds, boxes, later = false) {
    this.ox = bounds.x0;
    this.oy = bounds.y0;
    this.boxes = boxes;
    this.count = boxes.length / 4;
    this.range = new Int32Array(4);
    this.makeLevels(bounds);
    this.filling = this.fill();
    if (!later) runSteps(this.filling);
  }

  makeLevels(bounds) {
    const w = Math.max(1, bounds.x1 - bounds.x0);
    const h = Math.max(1, bounds.y1 - bounds.y0);
    let cell = Math.max(64, Math.sqrt((w * h) / Math.max(1, this.count)) * 1.5);
    this.levels = [];
    let base = 0;
    for (;;) {
      const cols = Math.ceil(w / cell) + 1;
      const rows = Math.ceil(h / cell) + 1;
      this.levels.push({ cell, cols, rows, base, used: 0 });
      base += cols * rows;
      if (cols <= 2 && rows <= 2) break;
      cell *= 2;
    }
    this.cellCount = base;
  }

  levelOf(item) {
    const b = this.boxes;
    const size = Math.max(b[4 * item + 2] - b[4 * item], b[4 * item + 3] - b[4 * item + 1]);
    let l = 0;
    while (l < this.levels.length - 1 && this.levels[l].cell < size) l++;
    return l;
  }

  // The cells of level l the rectangle touches, into this.range as first
  // column, last column, first row, last row.
  cells(l, x0, y0, x1, y1) {
    const { cell, cols, rows } = this.levels[l];
    const range = this.range;
    range[0] = Math.max(0, Math.floor((x0 - this.ox) / cell));
    range[1] = Math.min(cols - 1, Math.floor((x1 - this.ox) / cell));
    range[2] = Math.max(0, Math.floor((y0 - this.oy) / cell));
    range[3] = Math.min(rows - 1, Math.floor((y1 - this.oy) / cell));
    return range;
  }

  // Two passes, counting then placing, into one flat table.
  // The loops are plain functions over a batch of items: a generator's
  // own loops run slower.
  *fill() {
    const level = new Uint8Array(this.count);
    const start = new Int32Array(this.cellCount + 1);
    for (let i = 0; i < this.count; i += STEP) {
      this.countCells(level, start, i, Math.min(this.count, i + STEP));
      yield;
    }
    for (let c = 0; c < this.cellCount; c++) start[c + 1] += start[c];
    const next = start.slice(0, this.cellCount);
    const items = new Int32Array(start[this.cellCount]);
    for (let i = 0; i < this.count; i += STEP) {
      this.place(level, next, items, i, Math.min(this.count, i + STEP));
      yield;
    }
    this.start = start;
    this.items = items;
    this.filling = null;
  }

  // Items from to end: each one's level, and its count in each cell.
  countCells(level, start, from, end) {
    const b = this.boxes;
    for (let i = from; i < end; i++) {
      const l = this.levelOf(i);
      level[i] = l;
      this.levels[l].used++;
      const { cols, base } = this.levels[l];
      const range = this.cells(l, b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
      for (let r = range[2]; r <= range[3]; r++) {
        for (let c = range[0]; c <= range[1]; c++) start[base + r * cols + c + 1]++;
      }
    }
  }

  // Items from to end placed in their cells.
  place(level, next, items, from, end) {
    const b = this.boxes;
    for (let i = from; i < end; i++) {
      const { cols, base } = this.levels[level[i]];
      const range = this.cells(level[i], b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
      for (let r = range[2]; r <= range[3]; r++) {
        for (let c = range[0]; c <= range[1]; c++) items[next[base + r * cols + c]++] = i;
      }
    }
  }

  // Writes the items meeting the rectangle into out, each once (in index
  // order unless sorted is false); returns how many. An item in several of
  // the cells looked at is taken in the first of them, the one at its own
  // first column and row or at the rectangle's.
  query(x0, y0, x1, y1, out, sorted = true) {
    const { start, items, boxes: b, ox, oy } = this;
    let n = 0;
    for (let l = 0; l < this.levels.length; l++) {
      const level = this.levels[l];
      if (level.used === 0) continue;
      const { cell, cols, base } = level;
      const range = this.cells(l, x0, y0, x1, y1);
      const c0 = range[0];
      const c1 = range[1];
      const r0 = range[2];
      const r1 = range[3];
      for (let r = r0; r <= r1; r++) {
        for (let c = c0; c <= c1; c++) {
          const at = base + r * cols + c;
          for (let k = start[at], end = start[at + 1]; k < end; k++) {
            const i = items[k];
            const ix = b[4 * i];
            const iy = b[4 * i + 1];
            if (ix > x1 || b[4 * i + 2] < x0 || iy > y1 || b[4 * i + 3] < y0) continue;
            if (c !== c0 && c !== Math.max(0, Math.floor((ix - ox) / cell))) continue;
            if (r !== r0 && r !== Math.max(0, Math.floor((iy - oy) / cell))) continue;
            out[n++] = i;
          }
        }
      }
    }
    if (sorted) out.subarray(0, n).sort();
    return n;
  }
}
