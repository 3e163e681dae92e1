// The page's script: reads the diagram from the data block, draws it on a
// canvas (only what is in view, with a level of detail), and lets the reader
// pan, zoom, search and follow a prototype's family. Text from the data is
// shown only through textContent and fillText. The whole script is one
// function, so it adds nothing to the window but window.protodiag.
(() => {
  "use strict";

  // ---------------------------------------------------------------------------
  // Constants

  const FULL_TEXT_SCALE = 0.55; // every line is drawn from this scale up
  const NAMES_SCALE = 0.28; // names (and the separators) from this scale up
  const SEPARATOR_SCALE = 0.08; // separators in boxes-only drawing
  const BITMAP_LONG_SIDE = 8192; // the bounds of the bitmap made at load
  const BITMAP_AREA = 4 * 1024 * 1024;
  const FINE_AREA = 6 * 1024 * 1024; // each finer bitmap's, made once ready
  const TILE_WIDTH = 8192; // the widest canvas a bitmap level is cut into
  const MAX_SCALE = 16;
  const RESULTS_SHOWN = 300;
  const FAMILY_LISTED = 500;
  const OVERLAY_LIMIT = 20000; // family items drawn over the bitmap at most
  const CHUNK_SIZE = 600; // the longest side of an indexed run of stretches

  const HEAVY_SEGMENTS = 600; // from this many stretches in view, the line layer

  const BACKGROUND = "#f1f3f5";
  const BACKGROUND_RGB = [241, 243, 245];
  const INK_RGB = [0, 0, 0];
  const DIM_INK_RGB = [195, 199, 205];
  const INK = "#000000";
  const PAPER = "#ffffff";
  const DIM_INK = "#c3c7cd";
  const DIM_TEXT = "#b4b8be";
  const FAMILY_ARROW = "#d9480f";
  const SELECTED = "#1c7ed6";
  const FAMILY_BOX = "#1c7ed6";

  const ANCESTOR = 1;
  const DESCENDANT = 2;
  const SELF = 4;

  // ---------------------------------------------------------------------------
  // Text

  // What the SVG shows of a line: runs of white space as one space, none at
  // either end.
  function collapse(text) {
    return text.replace(/[ \t\r\n]+/g, " ").trim();
  }

  // A compartment's lines as drawn: "" draws nothing.
  function lines(text) {
    return text === "" ? [] : text.split("\n").map(collapse);
  }

  // ---------------------------------------------------------------------------
  // Diagram: the data block as typed arrays, the arrows as segments, and the
  // parent and child relations the arrows give.

  class Diagram {
    constructor(data) {
      this.title = String(data.title);
      this.width = Number(data.width) || 0;
      this.height = Number(data.height) || 0;
      this.names = data.names;
      this.attributes = data.attributes;
      this.methods = data.methods;
      this.dirs = data.dirs;
      this.files = data.files;
      this.readBoxes(data.boxes);
      this.readArrows(data.arrows);
      this.linkFamilies();
      this.lineCache = new Array(this.count);
      // Lower-cased once so a search is one indexOf a name.
      this.lowerNames = this.names.map((name) => name.toLowerCase());
      this.firstByName = null;
    }

    readBoxes(boxes) {
      const count = Math.floor(boxes.length / 6);
      this.count = count;
      this.x = new Float64Array(count);
      this.y = new Float64Array(count);
      this.w = new Float64Array(count);
      this.h = new Float64Array(count);
      this.a = new Int32Array(count);
      this.n = new Int32Array(count);
      for (let i = 0, o = 0; i < count; i++, o += 6) {
        this.x[i] = boxes[o];
        this.y[i] = boxes[o + 1];
        this.w[i] = boxes[o + 2];
        this.h[i] = boxes[o + 3];
        this.a[i] = boxes[o + 4];
        this.n[i] = boxes[o + 5];
      }
    }

    // A route's point count and each point's dy carry, in their two low
    // bits, how many copies of the point follow it. The copies are
    // zero-length lines, which draw nothing, so only the quotients matter.
    // Counts the records first so every array is allocated once.
    countArrows(records) {
      let arrows = 0;
      let segments = 0;
      let o = 0;
      for (let i = 0; i < this.count; i++) {
        for (let r = 0; r < this.n[i] && o + 1 < records.length; r++) {
          const k = Math.floor(records[o + 1] / 4);
          arrows++;
          segments += k + 1;
          o += 4 + 2 * k;
        }
      }
      return { arrows, segments };
    }

    readArrows(records) {
      const { arrows, segments } = this.countArrows(records);
      this.arrowCount = arrows;
      this.arrowChild = new Int32Array(arrows);
      this.arrowParent = new Int32Array(arrows);
      this.firstArrow = new Int32Array(this.count + 1);
      this.seg = new Float64Array(4 * segments); // x1, y1, x2, y2
      this.segArrow = new Int32Array(segments);
      this.segHead = new Uint8Array(segments);
      let o = 0;
      let arrow = 0;
      let s = 0;
      for (let i = 0; i < this.count; i++) {
        this.firstArrow[i] = arrow;
        for (let r = 0; r < this.n[i] && arrow < arrows; r++) {
          const p = records[o];
          const k = Math.floor(records[o + 1] / 4);
          o += 2;
          this.arrowChild[arrow] = i;
          this.arrowParent[arrow] = p >= 0 && p < this.count ? p : i;
          let px = this.x[i] + Math.floor(this.w[i] / 2);
          let py = this.y[i];
          for (let j = 0; j < k; j++, o += 2) {
            const qx = px + records[o];
            const qy = py + Math.floor(records[o + 1] / 4);
            // Zero-length lines draw nothing: not kept.
            if (qx !== px || qy !== py) this.setSegment(s++, arrow, px, py, qx, qy, 0);
            px = qx;
            py = qy;
          }
          const q = this.arrowParent[arrow];
          const tx = this.x[q] + this.w[q] / 2 + records[o];
          const ty = this.y[q] + this.h[q] + records[o + 1];
          o += 2;
          this.setSegment(s++, arrow, px, py, tx, ty, 1);
          arrow++;
        }
      }
      this.firstArrow[this.count] = arrow;
      this.segmentCount = s;
      this.seg = this.seg.subarray(0, 4 * s);
      this.segArrow = this.segArrow.subarray(0, s);
      this.segHead = this.segHead.subarray(0, s);
    }

    setSegment(s, arrow, x1, y1, x2, y2, head) {
      this.seg[4 * s] = x1;
      this.seg[4 * s + 1] = y1;
      this.seg[4 * s + 2] = x2;
      this.seg[4 * s + 3] = y2;
      this.segArrow[s] = arrow;
      this.segHead[s] = head;
    }

    // Children by parent, as a compact table built by counting.
    linkFamilies() {
      const start = new Int32Array(this.count + 1);
      for (let e = 0; e < this.arrowCount; e++) start[this.arrowParent[e] + 1]++;
      for (let i = 0; i < this.count; i++) start[i + 1] += start[i];
      const fill = start.slice(0, this.count);
      const child = new Int32Array(this.arrowCount);
      for (let e = 0; e < this.arrowCount; e++) child[fill[this.arrowParent[e]]++] = this.arrowChild[e];
      this.firstChild = start;
      this.children = child;
    }

    parentsOf(i) {
      const out = [];
      for (let e = this.firstArrow[i]; e < this.firstArrow[i + 1]; e++) out.push(this.arrowParent[e]);
      return out;
    }

    childrenOf(i) {
      return Array.from(this.children.subarray(this.firstChild[i], this.firstChild[i + 1]));
    }

    boxLines(i) {
      let cached = this.lineCache[i];
      if (cached === undefined) {
        cached = {
          names: lines(this.names[i]),
          attributes: lines(this.attributes[i]),
          methods: lines(this.methods[i]),
        };
        this.lineCache[i] = cached;
      }
      return cached;
    }

    path(i) {
      const d = this.files[2 * i];
      const file = String(this.files[2 * i + 1]);
      return d >= 0 && d < this.dirs.length ? this.dirs[d] + "/" + file : file;
    }

    // The first box of each name, built on the first look-up by name.
    indexOfName(name) {
      if (this.firstByName === null) {
        this.firstByName = new Map();
        for (let i = this.count - 1; i >= 0; i--) this.firstByName.set(this.names[i], i);
      }
      const i = this.firstByName.get(name);
      return i === undefined ? -1 : i;
    }

    // The boxes whose name holds text, case-insensitively, in box order.
    find(text) {
      const needle = String(text).toLowerCase();
      const lower = this.lowerNames;
      const out = [];
      for (let i = 0; i < lower.length; i++) {
        if (lower[i].indexOf(needle) !== -1) out.push(i);
      }
      return out;
    }

    // The drawing's extent, boxes and arrows together.
    bounds() {
      let x0 = 0;
      let y0 = 0;
      let x1 = this.width;
      let y1 = this.height;
      for (let i = 0; i < this.count; i++) {
        x0 = Math.min(x0, this.x[i]);
        y0 = Math.min(y0, this.y[i]);
        x1 = Math.max(x1, this.x[i] + this.w[i]);
        y1 = Math.max(y1, this.y[i] + this.h[i]);
      }
      for (let s = 0; s < 4 * this.segmentCount; s += 2) {
        x0 = Math.min(x0, this.seg[s]);
        y0 = Math.min(y0, this.seg[s + 1]);
        x1 = Math.max(x1, this.seg[s]);
        y1 = Math.max(y1, this.seg[s + 1]);
      }
      return { x0: x0 - 20, y0: y0 - 20, x1: x1 + 20, y1: y1 + 20 };
    }
  }

  // ---------------------------------------------------------------------------
  // Spatial index: a grid of levels whose cells double in size. An item goes
  // to the level where it covers at most two cells each way, so a stretch of
  // a million pixels fills a handful of cells instead of thousands.

  class SpatialIndex {
    constructor(bounds, boxes) {
      this.ox = bounds.x0;
      this.oy = bounds.y0;
      this.boxes = boxes; // minX, minY, maxX, maxY per item
      this.count = boxes.length / 4;
      this.stamp = new Int32Array(this.count);
      this.mark = 0;
      this.range = new Int32Array(4);
      this.makeLevels(bounds);
      this.fill();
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
    fill() {
      const b = this.boxes;
      const level = new Uint8Array(this.count);
      const start = new Int32Array(this.cellCount + 1);
      for (let i = 0; i < this.count; i++) {
        const l = this.levelOf(i);
        level[i] = l;
        this.levels[l].used++;
        const { cols, base } = this.levels[l];
        const range = this.cells(l, b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
        for (let r = range[2]; r <= range[3]; r++) {
          for (let c = range[0]; c <= range[1]; c++) start[base + r * cols + c + 1]++;
        }
      }
      for (let c = 0; c < this.cellCount; c++) start[c + 1] += start[c];
      const next = start.slice(0, this.cellCount);
      const items = new Int32Array(start[this.cellCount]);
      for (let i = 0; i < this.count; i++) {
        const { cols, base } = this.levels[level[i]];
        const range = this.cells(level[i], b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]);
        for (let r = range[2]; r <= range[3]; r++) {
          for (let c = range[0]; c <= range[1]; c++) items[next[base + r * cols + c]++] = i;
        }
      }
      this.start = start;
      this.items = items;
    }

    // Writes the items meeting the rectangle into out, each once (in index
    // order unless sorted is false); returns how many.
    query(x0, y0, x1, y1, out, sorted = true) {
      const mark = ++this.mark;
      const { stamp, start, items, boxes: b } = this;
      let n = 0;
      for (let l = 0; l < this.levels.length; l++) {
        if (this.levels[l].used === 0) continue;
        const { cols, base } = this.levels[l];
        const [c0, c1, r0, r1] = this.cells(l, x0, y0, x1, y1);
        for (let r = r0; r <= r1; r++) {
          for (let c = base + r * cols + c0, end = base + r * cols + c1; c <= end; c++) {
            for (let k = start[c]; k < start[c + 1]; k++) {
              const i = items[k];
              if (stamp[i] === mark) continue;
              stamp[i] = mark;
              if (b[4 * i] <= x1 && b[4 * i + 2] >= x0 && b[4 * i + 1] <= y1 && b[4 * i + 3] >= y0) out[n++] = i;
            }
          }
        }
      }
      if (sorted) out.subarray(0, n).sort();
      return n;
    }
  }

  function boxExtents(d) {
    const e = new Float64Array(4 * d.count);
    for (let i = 0; i < d.count; i++) {
      e[4 * i] = d.x[i] - 1;
      e[4 * i + 1] = d.y[i] - 1;
      e[4 * i + 2] = d.x[i] + d.w[i] + 1;
      e[4 * i + 3] = d.y[i] + d.h[i] + 1;
    }
    return e;
  }

  // Routes hold many short stretches, so the index holds runs of an arrow's
  // consecutive stretches (up to 16, within CHUNK_SIZE pixels) instead of
  // single ones. A head's triangle reaches 15 px past its end, 7.5 aside.
  function chunkExtents(d) {
    const first = new Int32Array(d.segmentCount + 1);
    const e = new Float64Array(4 * d.segmentCount);
    const seg = d.seg;
    let n = 0; // runs closed
    let bx0 = 0;
    let by0 = 0;
    let bx1 = 0;
    let by1 = 0;
    for (let s = 0; s < d.segmentCount; s++) {
      const pad = d.segHead[s] ? 16 : 1;
      const x0 = Math.min(seg[4 * s], seg[4 * s + 2]) - pad;
      const y0 = Math.min(seg[4 * s + 1], seg[4 * s + 3]) - pad;
      const x1 = Math.max(seg[4 * s], seg[4 * s + 2]) + pad;
      const y1 = Math.max(seg[4 * s + 1], seg[4 * s + 3]) + pad;
      if (s > 0) {
        const gx0 = Math.min(bx0, x0);
        const gy0 = Math.min(by0, y0);
        const gx1 = Math.max(bx1, x1);
        const gy1 = Math.max(by1, y1);
        const fits = gx1 - gx0 <= CHUNK_SIZE && gy1 - gy0 <= CHUNK_SIZE && s - first[n] < 16;
        if (fits && d.segArrow[s] === d.segArrow[s - 1]) {
          bx0 = gx0;
          by0 = gy0;
          bx1 = gx1;
          by1 = gy1;
          continue;
        }
        e[4 * n] = bx0;
        e[4 * n + 1] = by0;
        e[4 * n + 2] = bx1;
        e[4 * n + 3] = by1;
        first[++n] = s;
      }
      bx0 = x0;
      by0 = y0;
      bx1 = x1;
      by1 = y1;
    }
    if (d.segmentCount > 0) {
      e[4 * n] = bx0;
      e[4 * n + 1] = by0;
      e[4 * n + 2] = bx1;
      e[4 * n + 3] = by1;
      first[++n] = d.segmentCount;
    }
    return { first: first.slice(0, n + 1), extents: e.slice(0, 4 * n) };
  }

  // ---------------------------------------------------------------------------
  // Family: the selected box's ancestors and descendants, found with explicit
  // stacks (chains can be far deeper than the call stack) and a visited mark,
  // so a box that is its own ancestor ends the walk.

  class Family {
    constructor(diagram) {
      this.d = diagram;
      this.flags = new Uint8Array(diagram.count);
      this.selected = -1;
      this.members = [];
      this.arrows = [];
    }

    clear() {
      for (const i of this.members) this.flags[i] = 0;
      this.members = [];
      this.arrows = [];
      this.selected = -1;
    }

    select(i) {
      this.clear();
      this.selected = i;
      this.walk(i, ANCESTOR, (b, visit) => {
        for (let e = this.d.firstArrow[b]; e < this.d.firstArrow[b + 1]; e++) visit(this.d.arrowParent[e]);
      });
      this.walk(i, DESCENDANT, (b, visit) => {
        for (let k = this.d.firstChild[b]; k < this.d.firstChild[b + 1]; k++) visit(this.d.children[k]);
      });
      if (this.flags[i] === 0) this.members.push(i);
      this.flags[i] |= SELF;
      this.collectArrows();
    }

    walk(from, flag, neighbours) {
      const stack = [from];
      const visit = (b) => {
        if (this.flags[b] & flag) return;
        if (this.flags[b] === 0) this.members.push(b);
        this.flags[b] |= flag;
        stack.push(b);
      };
      while (stack.length > 0) neighbours(stack.pop(), visit);
    }

    // An arrow lies on a path of the family when it leads from the selected
    // box or an ancestor to an ancestor, or from a descendant to the selected
    // box or a descendant.
    isFamilyArrow(e) {
      const c = this.flags[this.d.arrowChild[e]];
      const p = this.flags[this.d.arrowParent[e]];
      return ((c & (ANCESTOR | SELF)) !== 0 && (p & ANCESTOR) !== 0) ||
        ((c & DESCENDANT) !== 0 && (p & (DESCENDANT | SELF)) !== 0);
    }

    collectArrows() {
      for (const b of this.members) {
        for (let e = this.d.firstArrow[b]; e < this.d.firstArrow[b + 1]; e++) {
          if (this.isFamilyArrow(e)) this.arrows.push(e);
        }
      }
    }

    active() {
      return this.selected >= 0;
    }
  }

  // ---------------------------------------------------------------------------
  // Painter: draws boxes and arrows in diagram coordinates relative to an
  // origin kept in JavaScript numbers, so the canvas, whose paths are single
  // precision, only sees small offsets even nine million pixels out.

  class Painter {
    constructor(ctx, diagram, family) {
      this.ctx = ctx;
      this.d = diagram;
      this.family = family;
      this.ox = 0;
      this.oy = 0;
      this.k = 1; // device pixels per diagram pixel
    }

    // (vw, vh): the extent drawn, in diagram pixels from the origin.
    begin(ox, oy, k, vw, vh) {
      this.ox = ox;
      this.oy = oy;
      this.k = k;
      this.vw = vw;
      this.vh = vh;
      this.ctx.setTransform(k, 0, 0, k, 0, 0);
    }

    // A line width that stays at least one device pixel wide.
    width(w) {
      return Math.max(w, 1 / this.k);
    }

    boxFrame(i, ink) {
      const { ctx, d } = this;
      const x = d.x[i] - this.ox;
      const y = d.y[i] - this.oy;
      ctx.fillStyle = PAPER;
      ctx.fillRect(x, y, d.w[i], d.h[i]);
      ctx.strokeStyle = ink;
      ctx.lineWidth = this.width(2);
      ctx.strokeRect(x, y, d.w[i], d.h[i]);
      ctx.lineWidth = this.width(1);
      ctx.beginPath();
      ctx.moveTo(x, y + 30);
      ctx.lineTo(x + d.w[i], y + 30);
      const second = y + 55 + 12 * d.a[i];
      ctx.moveTo(x, second);
      ctx.lineTo(x + d.w[i], second);
      ctx.stroke();
    }

    // The canvas strokes a line over its whole length before clipping it, so
    // a stretch across a million pixels is cut to the view first
    // (Liang-Barsky against the view grown by a margin).
    clippedLine(x1, y1, x2, y2) {
      const m = 8 / this.k;
      const dx = x2 - x1;
      const dy = y2 - y1;
      if (dx === 0 && dy === 0) return; // draws nothing, as in the SVG
      let t0 = 0;
      let t1 = 1;
      const edges = [-dx, x1 + m, dx, this.vw + m - x1, -dy, y1 + m, dy, this.vh + m - y1];
      for (let e = 0; e < 8; e += 2) {
        const p = edges[e];
        const q = edges[e + 1];
        if (p === 0) {
          if (q < 0) return;
        } else if (p < 0) {
          t0 = Math.max(t0, q / p);
        } else {
          t1 = Math.min(t1, q / p);
        }
      }
      if (t0 > t1) return;
      this.ctx.moveTo(x1 + t0 * dx, y1 + t0 * dy);
      this.ctx.lineTo(x1 + t1 * dx, y1 + t1 * dy);
    }

    // The marker's triangle: base 15 px wide centred on the end, across the
    // last stretch, and the tip 15 px further along it.
    trianglePath(x1, y1, x2, y2) {
      const dx = x2 - x1;
      const dy = y2 - y1;
      const len = Math.hypot(dx, dy);
      if (len === 0) return;
      const ux = dx / len;
      const uy = dy / len;
      const ctx = this.ctx;
      ctx.moveTo(x2 + 7.5 * uy, y2 - 7.5 * ux);
      ctx.lineTo(x2 + 15 * ux, y2 + 15 * uy);
      ctx.lineTo(x2 - 7.5 * uy, y2 + 7.5 * ux);
      ctx.closePath();
    }

    // The heads' triangles, one fill for all; below two device pixels they
    // would not show.
    heads(list, ink) {
      if (list.length === 0 || this.k * 15 < 2) return;
      const d = this.d;
      const ctx = this.ctx;
      ctx.beginPath();
      for (const s of list) {
        this.trianglePath(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
          d.seg[4 * s + 3] - this.oy);
      }
      ctx.fillStyle = ink;
      ctx.fill();
    }

    texts(list, count, withSlots) {
      const { ctx, d, family } = this;
      const dim = family.active();
      ctx.font = "12px sans-serif";
      for (let k = 0; k < count; k++) {
        const i = list[k];
        ctx.fillStyle = dim && family.flags[i] === 0 ? DIM_TEXT : INK;
        const t = d.boxLines(i).names;
        for (let j = 0; j < t.length; j++) ctx.fillText(t[j], d.x[i] + 10 - this.ox, d.y[i] + 20 + 12 * j - this.oy);
      }
      if (!withSlots) return;
      ctx.font = "10px sans-serif";
      for (let k = 0; k < count; k++) {
        const i = list[k];
        ctx.fillStyle = dim && family.flags[i] === 0 ? DIM_TEXT : INK;
        const t = d.boxLines(i);
        const x = d.x[i] + 10 - this.ox;
        const top = d.y[i] - this.oy;
        for (let j = 0; j < t.attributes.length; j++) ctx.fillText(t.attributes[j], x, top + 50 + 12 * j);
        const mtop = top + 75 + 12 * d.a[i];
        for (let j = 0; j < t.methods.length; j++) ctx.fillText(t.methods[j], x, mtop + 12 * j);
      }
    }

    boxInk(i) {
      return this.family.active() && this.family.flags[i] === 0 ? DIM_INK : INK;
    }

    // 0: no selection; 1: on the family's paths; -1: dimmed.
    arrowStyle(s) {
      const f = this.family;
      if (!f.active()) return 0;
      return f.isFamilyArrow(this.d.segArrow[s]) ? 1 : -1;
    }

    // Near views: boxes and arrows interleaved in document order, as the SVG
    // stacks them (a box's arrows right after it). The arrows between two
    // drawn boxes go in one path per style.
    ordered(boxes, nb, segs, ns) {
      const d = this.d;
      const run = { style: 0, heads: [], open: false };
      const owner = (j) => d.arrowChild[d.segArrow[segs[j]]];
      let j = 0;
      for (let k = 0; k < nb; k++) {
        const i = boxes[k];
        while (j < ns && owner(j) < i) this.runSegment(run, segs[j++]);
        this.endRun(run);
        this.boxFrame(i, this.boxInk(i));
        while (j < ns && owner(j) === i) this.runSegment(run, segs[j++]);
      }
      while (j < ns) this.runSegment(run, segs[j++]);
      this.endRun(run);
    }

    runSegment(run, s) {
      const style = this.arrowStyle(s);
      if (run.open && style !== run.style) this.endRun(run);
      if (!run.open) {
        run.open = true;
        run.style = style;
        this.ctx.beginPath();
      }
      const d = this.d;
      this.clippedLine(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
        d.seg[4 * s + 3] - this.oy);
      if (d.segHead[s]) run.heads.push(s);
    }

    endRun(run) {
      if (!run.open) return;
      const ink = run.style > 0 ? FAMILY_ARROW : run.style < 0 ? DIM_INK : INK;
      this.ctx.strokeStyle = ink;
      this.ctx.lineWidth = this.width(run.style > 0 ? 2 : 1);
      this.ctx.stroke();
      this.heads(run.heads, ink);
      run.heads = [];
      run.open = false;
    }

    // Far views: one path per style; arrows first, boxes over them.
    batched(boxes, nb, segs, ns) {
      const f = this.family;
      if (!f.active()) {
        this.segmentPath(segs, ns, () => true, INK, 1);
        this.boxPath(boxes, nb, () => true, INK);
        return;
      }
      const fam = (s) => f.isFamilyArrow(this.d.segArrow[s]);
      this.segmentPath(segs, ns, (s) => !fam(s), DIM_INK, 1);
      this.boxPath(boxes, nb, (i) => f.flags[i] === 0, DIM_INK);
      this.segmentPath(segs, ns, fam, FAMILY_ARROW, 2);
      this.boxPath(boxes, nb, (i) => f.flags[i] !== 0, INK);
    }

    segmentPath(segs, ns, keep, ink, lineWidth) {
      const { ctx, d } = this;
      const heads = [];
      ctx.beginPath();
      for (let k = 0; k < ns; k++) {
        const s = segs[k];
        if (!keep(s)) continue;
        this.clippedLine(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
          d.seg[4 * s + 3] - this.oy);
        if (d.segHead[s]) heads.push(s);
      }
      ctx.strokeStyle = ink;
      ctx.lineWidth = this.width(lineWidth);
      ctx.stroke();
      this.heads(heads, ink);
    }

    boxPath(boxes, nb, keep, ink) {
      const { ctx, d } = this;
      const separators = this.k >= SEPARATOR_SCALE;
      ctx.beginPath();
      for (let k = 0; k < nb; k++) {
        const i = boxes[k];
        if (keep(i)) ctx.rect(d.x[i] - this.ox, d.y[i] - this.oy, d.w[i], d.h[i]);
      }
      ctx.fillStyle = PAPER;
      ctx.fill();
      ctx.strokeStyle = ink;
      ctx.lineWidth = this.width(2);
      ctx.stroke();
      if (!separators) return;
      ctx.beginPath();
      for (let k = 0; k < nb; k++) {
        const i = boxes[k];
        if (!keep(i)) continue;
        const x = d.x[i] - this.ox;
        const y = d.y[i] - this.oy;
        ctx.moveTo(x, y + 30);
        ctx.lineTo(x + d.w[i], y + 30);
        ctx.moveTo(x, y + 55 + 12 * d.a[i]);
        ctx.lineTo(x + d.w[i], y + 55 + 12 * d.a[i]);
      }
      ctx.lineWidth = this.width(1);
      ctx.stroke();
    }

    // The selected box's outline, a few device pixels wide at any scale.
    outline(i) {
      const { ctx, d } = this;
      const pad = 3 / this.k;
      ctx.strokeStyle = SELECTED;
      ctx.lineWidth = 3 / this.k;
      ctx.strokeRect(d.x[i] - this.ox - pad, d.y[i] - this.oy - pad, d.w[i] + 2 * pad, d.h[i] + 2 * pad);
    }
  }

  // ---------------------------------------------------------------------------
  // LineLayer: one-pixel lines rasterized into per-row coverage differences.
  // A packed diagram's view can be crossed by tens of thousands of long, nearly
  // level stretches; stroking each over the width of the window costs the
  // canvas hundreds of milliseconds, while here a stretch costs one update per
  // pixel row it crosses, and the coverage is summed once for the window.

  class LineLayer {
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
      const lo = Math.max(0, Math.min(w, x0));
      const hi = Math.max(0, Math.min(w, x1));
      const c0 = Math.floor(lo);
      const c1 = Math.floor(hi);
      const row = r * (w + 1);
      if (c0 === c1) {
        // Inside one pixel: its share of the pixel.
        const part = a * (hi - lo);
        this.diff[row + c0] += part;
        this.diff[row + c0 + 1] -= part;
        return;
      }
      this.diff[row + c0] += a;
      this.diff[row + c1] -= a;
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

    // Mostly level: in each piece where the centre stays between two pixel
    // centres, the ink is shared by the two rows by the piece's mean height.
    shallow(x1, y1, x2, y2) {
      if (x2 < x1) {
        this.shallow(x2, y2, x1, y1);
        return;
      }
      if (!clip(x1, y1, x2, y2, -1, -1, this.w + 1, this.h + 1)) return;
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
      const ya = Math.min(y1, y2);
      const yb = Math.max(y1, y2);
      for (let k = Math.floor(ya - 0.5); k + 0.5 < yb; k++) {
        const ys = Math.max(ya, k + 0.5);
        const ye = Math.min(yb, k + 1.5);
        const xs = x1 + (ys - y1) * slope;
        const xe = x1 + (ye - y1) * slope;
        this.shared((ys + ye) / 2, Math.min(xs, xe), Math.max(xs, xe));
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
      if (y2 < y1) {
        this.steep(x2, y2, x1, y1);
        return;
      }
      if (!clip(x1, y1, x2, y2, -1, -1, this.w + 1, this.h + 1)) return;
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
      ctx.fillRect(0, 0, w, h);
      this.clean = true;
      if (bottom < top) return;
      if (!this.image) this.image = ctx.createImageData(w, h);
      const out = new Uint32Array(this.image.data.buffer);
      const shade = palette(background, ink);
      for (let r = top; r <= bottom; r++) {
        let a = 0;
        for (let p = r * (w + 1), q = r * w, end = q + w; q < end; p++, q++) {
          a += diff[p];
          diff[p] = 0;
          out[q] = shade[a <= 0.002 ? 0 : a >= 1 ? 255 : (a * 255) | 0];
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

  // Liang-Barsky: the part of a segment inside the rectangle, written into
  // CUT (no allocation: this runs for every stretch in view); false when none.
  const CUT = new Float64Array(4);

  function clip(x1, y1, x2, y2, left, top, right, bottom) {
    const dx = x2 - x1;
    const dy = y2 - y1;
    let t0 = 0;
    let t1 = 1;
    for (let e = 0; e < 4; e++) {
      const p = e === 0 ? -dx : e === 1 ? dx : e === 2 ? -dy : dy;
      const q = e === 0 ? x1 - left : e === 1 ? right - x1 : e === 2 ? y1 - top : bottom - y1;
      if (p === 0) {
        if (q < 0) return false;
      } else if (p < 0) {
        t0 = Math.max(t0, q / p);
      } else {
        t1 = Math.min(t1, q / p);
      }
    }
    if (t0 > t1) return false;
    CUT[0] = x1 + t0 * dx;
    CUT[1] = y1 + t0 * dy;
    CUT[2] = x1 + t1 * dx;
    CUT[3] = y1 + t1 * dy;
    return true;
  }

  // ---------------------------------------------------------------------------
  // Renderer: the main canvas. Picks the level of detail from the scale and
  // draws only what the spatial indexes find in view.

  class Renderer {
    constructor(canvas, diagram, family) {
      this.canvas = canvas;
      this.ctx = canvas.getContext("2d", { alpha: false });
      this.d = diagram;
      this.family = family;
      this.painter = new Painter(this.ctx, diagram, family);
      const bounds = diagram.bounds();
      this.bounds = bounds;
      this.boxIndex = new SpatialIndex(bounds, boxExtents(diagram));
      const chunks = chunkExtents(diagram);
      this.chunkFirst = chunks.first;
      this.segIndex = new SpatialIndex(bounds, chunks.extents);
      this.chunkList = new Int32Array(chunks.first.length - 1);
      this.boxList = new Int32Array(diagram.count);
      this.segList = new Int32Array(diagram.segmentCount);
      this.dpr = 1;
      this.cssWidth = 1;
      this.cssHeight = 1;
      this.bitmap = new WholeBitmap(diagram, family, bounds, chunks);
      this.layer = new LineLayer();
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
      const nb = level === null ? this.boxIndex.query(r.x0, r.y0, r.x1, r.y1, this.boxList) : 0;
      const ns = level === null ? this.segmentsIn(r) : 0;
      // The line layer paints the whole window; otherwise clear it first.
      if (ns <= HEAVY_SEGMENTS) {
        ctx.fillStyle = BACKGROUND;
        ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
      }
      if (level !== null) {
        this.drawBitmap(level, r, k);
        return;
      }
      const p = this.painter;
      p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
      if (ns > HEAVY_SEGMENTS) {
        this.drawHeavy(r, k, nb, ns, view.scale);
      } else if (view.scale >= NAMES_SCALE) {
        p.ordered(this.boxList, nb, this.segList, ns);
        p.texts(this.boxList, nb, view.scale >= FULL_TEXT_SCALE);
      } else {
        p.batched(this.boxList, nb, this.segList, ns);
      }
      if (this.family.active()) p.outline(this.family.selected);
    }

    // Views crossed by many stretches: the stretches go through the line
    // layer under the boxes (the SVG would put some over earlier boxes; in a
    // view this crowded that order is lost in the mass of lines anyway), the
    // family's own arrows and the heads over them.
    drawHeavy(r, k, nb, ns, scale) {
      const p = this.painter;
      const f = this.family;
      const d = this.d;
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
      layer.paint(this.ctx, BACKGROUND_RGB, f.active() ? DIM_INK_RGB : INK_RGB);
      p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
      p.heads(heads, f.active() ? DIM_INK : INK);
      p.segmentPath(family, family.length, () => true, FAMILY_ARROW, 2);
      if (scale >= NAMES_SCALE) {
        for (let j = 0; j < nb; j++) p.boxFrame(this.boxList[j], p.boxInk(this.boxList[j]));
        p.texts(this.boxList, nb, scale >= FULL_TEXT_SCALE);
      } else {
        p.batched(this.boxList, nb, [], 0);
      }
      if (f.active()) p.outline(f.selected);
    }

    // The stretches of the runs in view, in document order.
    segmentsIn(r) {
      // Order only matters where the view is not crowded (see drawHeavy).
      const nc = this.segIndex.query(r.x0, r.y0, r.x1, r.y1, this.chunkList, false);
      if (nc <= HEAVY_SEGMENTS) this.chunkList.subarray(0, nc).sort();
      const first = this.chunkFirst;
      let n = 0;
      for (let k = 0; k < nc; k++) {
        const c = this.chunkList[k];
        for (let s = first[c]; s < first[c + 1]; s++) this.segList[n++] = s;
      }
      return n;
    }

    // Whole views: the bitmap made at load, and the family drawn over it.
    drawBitmap(level, r, k) {
      const ctx = this.ctx;
      ctx.globalAlpha = this.family.active() ? 0.35 : 1;
      this.bitmap.draw(ctx, level, r, k);
      ctx.globalAlpha = 1;
      if (!this.family.active()) return;
      const p = this.painter;
      p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
      this.drawFamilyOverlay(r);
      p.outline(this.family.selected);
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
      this.painter.segmentPath(segs, segs.length, () => true, FAMILY_ARROW, 2);
      this.painter.boxPath(boxes, boxes.length, () => true, FAMILY_BOX);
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

    // The topmost box under a diagram point, or -1.
    boxAt(x, y) {
      const n = this.boxIndex.query(x, y, x, y, this.boxList);
      const d = this.d;
      for (let k = n - 1; k >= 0; k--) {
        const i = this.boxList[k];
        if (x >= d.x[i] && x <= d.x[i] + d.w[i] && y >= d.y[i] && y <= d.y[i] + d.h[i]) return i;
      }
      return -1;
    }
  }

  // ---------------------------------------------------------------------------
  // WholeBitmap: the whole diagram as bitmaps of bounded size, one made at
  // load (the overview and the far views come from it) and finer ones, cut
  // into tiles, made once the page is ready for the scales between.

  class WholeBitmap {
    // chunks: the runs of stretches the index holds (chunkExtents).
    constructor(diagram, family, bounds, chunks) {
      this.d = diagram;
      this.chunks = chunks;
      this.ox = bounds.x0;
      this.oy = bounds.y0;
      this.dw = bounds.x1 - bounds.x0;
      this.dh = bounds.y1 - bounds.y0;
      const scale = this.scaleWithin(Math.min(1, BITMAP_LONG_SIDE / Math.max(this.dw, this.dh)), BITMAP_AREA);
      this.textual = scale >= NAMES_SCALE;
      this.levels = [this.textual ? this.painted(scale, family) : this.rastered(scale)];
      // Finer levels, four times finer each, made after the page is ready.
      this.pending = [];
      let last = scale;
      for (let s = scale * 4; !this.textual && last < NAMES_SCALE * 2; s *= 4) {
        const fine = this.scaleWithin(Math.min(s, NAMES_SCALE * 2), FINE_AREA);
        if (fine <= last * 1.5) break;
        this.pending.push(fine);
        last = fine;
      }
    }

    // The largest scale up to want whose bitmap has at most area pixels.
    scaleWithin(want, area) {
      return Math.min(want, Math.sqrt(area / (this.dw * this.dh)));
    }

    size(scale) {
      return { w: Math.max(1, Math.ceil(this.dw * scale)), h: Math.max(1, Math.ceil(this.dh * scale)) };
    }

    // Small diagrams: drawn as the main view draws them, text included.
    painted(scale, family) {
      const { w, h } = this.size(scale);
      const canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
      const p = new Painter(canvas.getContext("2d"), this.d, family);
      p.begin(this.ox, this.oy, scale, w / scale, h / scale);
      const all = Int32Array.from({ length: this.d.count }, (_, i) => i);
      const segs = Int32Array.from({ length: this.d.segmentCount }, (_, i) => i);
      p.ordered(all, all.length, segs, segs.length);
      p.texts(all, all.length, scale >= FULL_TEXT_SCALE);
      return { scale, w, h, tiles: [{ canvas, x: 0 }] };
    }

    // Large ones: computed, then cut into tiles a canvas can hold.
    rastered(scale) {
      const { w, h } = this.size(scale);
      const spec = { scale, ox: this.ox, oy: this.oy, w, h, chunks: this.chunks };
        const image = new Raster(spec, this.d).render();
      const tiles = [];
      for (let x = 0; x < w; x += TILE_WIDTH) {
        const canvas = document.createElement("canvas");
        canvas.width = Math.min(TILE_WIDTH, w - x);
        canvas.height = h;
        canvas.getContext("2d").putImageData(image, -x, 0, x, 0, canvas.width, h);
        tiles.push({ canvas, x });
      }
      return { scale, w, h, tiles };
    }

    // Makes the next finer level; false when there is none left.
    refine() {
      if (this.pending.length === 0) return false;
      this.levels.push(this.rastered(this.pending.shift()));
      return this.pending.length > 0;
    }

    // The coarsest level at least as fine as k device pixels per diagram
    // pixel, or null: then the direct drawing is needed (always where the
    // view's scale shows text).
    levelFor(k, scale) {
      if (this.textual || scale >= NAMES_SCALE) return null;
      for (const level of this.levels) if (k <= level.scale) return level;
      return null;
    }

    // Draws the level's tiles that meet the view r at k.
    draw(ctx, level, r, k) {
      const f = k / level.scale;
      const sx = (r.x0 - this.ox) * level.scale;
      const sy = (r.y0 - this.oy) * level.scale;
      const left = sx;
      const right = sx + (r.x1 - r.x0) * level.scale;
      ctx.imageSmoothingEnabled = true;
      for (const tile of level.tiles) {
        if (tile.x > right || tile.x + tile.canvas.width < left) continue;
        ctx.setTransform(f, 0, 0, f, (tile.x - sx) * f, -sy * f);
        ctx.drawImage(tile.canvas, 0, 0);
      }
    }

    // Draws level 0 whole into the rectangle (x, y, w, h) of ctx.
    drawWhole(ctx, x, y, w, h) {
      const level = this.levels[0];
      for (const tile of level.tiles) {
        ctx.drawImage(tile.canvas, x + (tile.x / level.w) * w, y, (tile.canvas.width / level.w) * w, h);
      }
    }
  }

  // ---------------------------------------------------------------------------
  // Raster: the whole-diagram bitmap of a large diagram, computed in
  // JavaScript. The canvas would take hundreds of milliseconds to stroke a
  // hundred thousand sub-pixel boxes; here each box and each stretch adds its
  // coverage to the pixels it touches (boxes and lines at least a pixel
  // wide, as the main view draws them), and the coverage becomes colour once.

  class Raster {
    // spec: the scale, the diagram point at pixel (0, 0), the size in pixels
    // and the runs of stretches of the index.
    constructor(spec, diagram) {
      this.b = spec;
      this.d = diagram;
      this.w = spec.w;
      this.h = spec.h;
      this.paper = new Float32Array(this.w * this.h);
      this.boxInk = new Float32Array(this.w * this.h);
      this.lines = new LineLayer();
      this.lines.reset(this.w, this.h);
    }

    render() {
      const d = this.d;
      const { first, extents } = this.b.chunks;
      for (let c = 0; c + 1 < first.length; c++) {
        // A run smaller than two pixels is drawn as one stretch from its
        // start to its end: the same ink at this size, a fraction of the work.
        const size = Math.max(extents[4 * c + 2] - extents[4 * c], extents[4 * c + 3] - extents[4 * c + 1]);
        if (size * this.b.scale < 2) {
          this.line(first[c], first[c + 1] - 1);
        } else {
          for (let s = first[c]; s < first[c + 1]; s++) this.line(s, s);
        }
      }
      this.lines.resolve();
      for (let i = 0; i < d.count; i++) this.box(i);
      const image = new ImageData(this.w, this.h);
      this.colour(new Uint32Array(image.data.buffer));
      return image;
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
      const s = this.b.scale;
      const x0 = (d.x[i] - this.b.ox) * s;
      const y0 = (d.y[i] - this.b.oy) * s;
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
      const d = this.d;
      const k = this.b.scale;
      const ox = this.b.ox;
      const oy = this.b.oy;
      const x1 = d.seg[4 * s];
      const y1 = d.seg[4 * s + 1];
      const x2 = d.seg[4 * t + 2];
      const y2 = d.seg[4 * t + 3];
      if (x1 === x2 && y1 === y2) return;
      this.lines.line((x1 - ox) * k, (y1 - oy) * k, (x2 - ox) * k, (y2 - oy) * k);
    }

    // Background, then paper, then the arrows' grey, then the boxes' ink.
    colour(out) {
      const mix = (a, b, t) => a + (b - a) * t;
      const lineInk = this.lines.diff;
      for (let r = 0; r < this.h; r++) {
        for (let c = 0; c < this.w; c++) {
          const p = r * this.w + c;
          const paper = Math.min(1, this.paper[p]);
          const line = Math.min(1, Math.max(0, lineInk[r * (this.w + 1) + c] * 0.7));
          const box = Math.min(1, this.boxInk[p] * 0.85);
          const red = mix(mix(mix(241, 255, paper), 90, line), 20, box);
          const green = mix(mix(mix(243, 255, paper), 96, line), 24, box);
          const blue = mix(mix(mix(245, 255, paper), 104, line), 30, box);
          out[p] = 0xff000000 | (Math.round(blue) << 16) | (Math.round(green) << 8) | Math.round(red);
        }
      }
    }
  }

  // ---------------------------------------------------------------------------
  // Overview: the whole diagram in a corner with the view's rectangle. Very
  // wide diagrams are stretched across so the strip stays visible.

  class Overview {
    constructor(canvas, bitmap, bounds) {
      this.canvas = canvas;
      this.bitmap = bitmap;
      this.bounds = bounds;
      this.base = document.createElement("canvas");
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
      ctx.fillStyle = "#f8f9fa";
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
      ctx.fillStyle = "rgba(28, 126, 214, 0.12)";
      ctx.fillRect(x0, y0, w, h);
      ctx.strokeStyle = SELECTED;
      ctx.lineWidth = 1.5 * this.dpr;
      ctx.strokeRect(x0, y0, w, h);
      if (selected) this.dot(selected.x, selected.y);
    }

    dot(x, y) {
      const ctx = this.canvas.getContext("2d");
      ctx.fillStyle = FAMILY_ARROW;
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

  // ---------------------------------------------------------------------------
  // Details panel: the selected prototype's texts, as text only.

  class Details {
    constructor(root, diagram, onSelect) {
      this.root = root;
      this.d = diagram;
      this.onSelect = onSelect;
      this.part = (name) => root.querySelector("." + name);
    }

    clear() {
      this.root.hidden = true;
    }

    show(i) {
      const d = this.d;
      const t = d.boxLines(i);
      this.part("name").textContent = t.names.join(" ");
      this.part("path").textContent = d.path(i);
      this.links("parents", unique(d.parentsOf(i)));
      this.links("children", unique(d.childrenOf(i)));
      this.textLines("attributes", t.attributes);
      this.textLines("methods", t.methods);
      this.root.hidden = false;
      this.root.scrollTop = 0;
    }

    links(part, boxes) {
      const holder = this.part(part);
      holder.replaceChildren();
      holder.parentElement.hidden = boxes.length === 0;
      for (const b of boxes.slice(0, FAMILY_LISTED)) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = collapse(this.d.names[b]) || "(no name)";
        button.addEventListener("click", () => this.onSelect(b));
        holder.append(button);
      }
      if (boxes.length > FAMILY_LISTED) {
        const more = document.createElement("span");
        more.className = "more";
        more.textContent = "and " + (boxes.length - FAMILY_LISTED) + " more";
        holder.append(more);
      }
    }

    // Lines that draw nothing get no element.
    textLines(part, all) {
      const list = all.filter((line) => line !== "");
      const holder = this.part(part);
      holder.replaceChildren();
      holder.parentElement.hidden = list.length === 0;
      for (const line of list) {
        const div = document.createElement("div");
        div.textContent = line;
        holder.append(div);
      }
    }
  }

  function unique(list) {
    return Array.from(new Set(list));
  }

  // ---------------------------------------------------------------------------
  // Search: the field, the count and the result buttons.

  class Search {
    constructor(diagram, onPick) {
      this.d = diagram;
      this.onPick = onPick;
      this.field = document.getElementById("search");
      this.count = document.getElementById("count");
      this.results = document.getElementById("results");
      this.matches = [];
      this.field.addEventListener("input", () => this.update());
      this.field.addEventListener("keydown", (event) => this.key(event));
    }

    update() {
      const text = this.field.value;
      this.matches = text === "" ? [] : this.d.find(text);
      this.results.replaceChildren();
      this.count.hidden = text === "";
      this.count.textContent = String(this.matches.length);
      for (const i of this.matches.slice(0, RESULTS_SHOWN)) this.results.append(this.button(i));
      this.results.hidden = this.matches.length === 0;
    }

    button(i) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = collapse(this.d.names[i]) || "(no name)";
      button.addEventListener("click", () => this.onPick(i));
      return button;
    }

    key(event) {
      if (event.key === "Enter") {
        event.preventDefault();
        if (this.matches.length > 0) this.onPick(this.matches[0]);
      } else if (event.key === "Escape") {
        event.preventDefault();
        this.clear();
      }
      event.stopPropagation();
    }

    clear() {
      this.field.value = "";
      this.update();
    }
  }

  // ---------------------------------------------------------------------------
  // App: the view, its input and the scripting interface.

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
      this.pending = 0;
      this.pointers = new Map();
      this.gesture = null;
      this.resize();
      this.view = this.fittedView();
    }

    // --- view

    fitScale() {
      const b = this.renderer.bounds;
      const r = this.renderer;
      return Math.min(r.cssWidth / (b.x1 - b.x0), r.cssHeight / (b.y1 - b.y0));
    }

    clampScale(scale) {
      const low = Math.min(this.fitScale() / 4, 1);
      return Math.min(MAX_SCALE, Math.max(low, scale));
    }

    fittedView() {
      const b = this.renderer.bounds;
      return { x: (b.x0 + b.x1) / 2, y: (b.y0 + b.y1) / 2, scale: this.fitScale() };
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

    selectBox(i, centre) {
      if (i < 0 || i >= this.d.count) return;
      this.family.select(i);
      this.details.show(i);
      const name = this.d.names[i];
      this.setHash(name === "" ? "" : "#" + encodeURIComponent(name));
      if (centre) this.centreOn(i);
      else this.requestDraw();
    }

    clearSelection() {
      this.family.clear();
      this.details.clear();
      this.setHash("");
      this.requestDraw();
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

    // --- input

    listen() {
      const c = this.canvas;
      c.addEventListener("pointerdown", (e) => this.pointerDown(e));
      c.addEventListener("pointermove", (e) => this.pointerMove(e));
      c.addEventListener("pointerup", (e) => this.pointerUp(e));
      c.addEventListener("pointercancel", (e) => this.pointerUp(e, true));
      c.addEventListener("wheel", (e) => this.wheel(e), { passive: false });
      window.addEventListener("keydown", (e) => this.key(e));
      window.addEventListener("resize", () => {
        // A fitted view stays fitted; any other keeps its centre and scale.
        const fitted = this.isFitted();
        this.resize();
        if (fitted) this.view = this.fittedView();
        this.drawNow();
      });
      window.addEventListener("hashchange", () => this.selectFromHash());
      document.getElementById("fit").addEventListener("click", () => this.fit());
      this.details.root.querySelector(".close").addEventListener("click", () => this.clearSelection());
      this.listenOverview();
    }

    pointerDown(e) {
      if (e.button !== 0 && e.pointerType === "mouse") return;
      this.canvas.setPointerCapture(e.pointerId);
      this.pointers.set(e.pointerId, { x: e.offsetX, y: e.offsetY });
      this.canvas.classList.add("dragging");
      if (this.pointers.size === 1) this.gesture = { moved: 0, x: e.offsetX, y: e.offsetY };
      else this.gesture = { moved: Infinity, pinch: this.pinchState() };
    }

    pinchState() {
      const [a, b] = Array.from(this.pointers.values());
      return { d: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
    }

    pointerMove(e) {
      const p = this.pointers.get(e.pointerId);
      if (!p || !this.gesture) return;
      const dx = e.offsetX - p.x;
      const dy = e.offsetY - p.y;
      p.x = e.offsetX;
      p.y = e.offsetY;
      if (this.pointers.size >= 2 && this.gesture.pinch) {
        this.pinchMove();
        return;
      }
      this.gesture.moved += Math.abs(dx) + Math.abs(dy);
      this.panBy(dx, dy);
    }

    // Two pointers: zoom by their spread around their middle, pan with it.
    pinchMove() {
      const before = this.gesture.pinch;
      const now = this.pinchState();
      this.panBy(now.x - before.x, now.y - before.y);
      if (before.d > 0 && now.d > 0) this.zoomAt(now.x, now.y, now.d / before.d);
      this.gesture.pinch = now;
    }

    pointerUp(e, cancelled) {
      if (!this.pointers.has(e.pointerId)) return;
      this.pointers.delete(e.pointerId);
      const g = this.gesture;
      if (this.pointers.size === 0) {
        this.canvas.classList.remove("dragging");
        this.gesture = null;
        if (!cancelled && g && g.moved < 5) this.click(e.offsetX, e.offsetY);
      } else {
        this.gesture = { moved: Infinity };
      }
    }

    click(px, py) {
      const p = this.toDiagram(px, py);
      const i = this.renderer.boxAt(p.x, p.y);
      if (i >= 0) this.selectBox(i, false);
      else if (this.family.active()) this.clearSelection();
    }

    // A trackpad pinch arrives as a wheel with ctrlKey and small deltas.
    wheel(e) {
      e.preventDefault();
      const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? this.renderer.cssHeight : 1;
      const rate = e.ctrlKey ? 0.01 : 0.0025;
      const dy = Math.max(-500, Math.min(500, e.deltaY * unit));
      this.zoomAt(e.offsetX, e.offsetY, Math.exp(-dy * rate));
    }

    key(e) {
      if (e.target instanceof HTMLInputElement || e.altKey || e.metaKey || e.ctrlKey) return;
      const r = this.renderer;
      const step = 0.15;
      const actions = {
        "+": () => this.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 1.25),
        "=": () => this.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 1.25),
        "-": () => this.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 0.8),
        "0": () => this.fit(),
        ArrowLeft: () => this.panBy(r.cssWidth * step, 0),
        ArrowRight: () => this.panBy(-r.cssWidth * step, 0),
        ArrowUp: () => this.panBy(0, r.cssHeight * step),
        ArrowDown: () => this.panBy(0, -r.cssHeight * step),
        "/": () => this.search.field.focus(),
        Escape: () => this.clearSelection(),
      };
      const action = actions[e.key];
      if (!action) return;
      e.preventDefault();
      action();
    }

    listenOverview() {
      const o = this.overview.canvas;
      let dragging = false;
      const move = (e) => {
        const p = this.overview.toDiagram(e.offsetX, e.offsetY);
        this.view.x = p.x;
        this.view.y = p.y;
        this.requestDraw();
      };
      o.addEventListener("pointerdown", (e) => {
        dragging = true;
        o.setPointerCapture(e.pointerId);
        move(e);
      });
      o.addEventListener("pointermove", (e) => {
        if (dragging) move(e);
      });
      o.addEventListener("pointerup", () => {
        dragging = false;
      });
      o.addEventListener("pointercancel", () => {
        dragging = false;
      });
    }

    // The finer bitmaps, one at a time once the page is up, so the first
    // screen does not wait for them.
    refineLater() {
      setTimeout(() => {
        if (this.renderer.bitmap.refine()) this.refineLater();
      }, 50);
    }

    // --- scripting interface

    api() {
      return Object.freeze({
        setView: (v) => this.setView(v || {}),
        view: () => ({ x: this.view.x, y: this.view.y, scale: this.view.scale }),
        fit: () => {
          this.fit();
        },
        find: (text) => this.d.find(text).map((i) => this.d.names[i]),
        select: (name) => this.selectName(name),
        selected: () => (this.family.active() ? this.d.names[this.family.selected] : null),
      });
    }
  }

  // ---------------------------------------------------------------------------
  // Start

  function readData() {
    const block = document.getElementById("data");
    const data = JSON.parse(block.textContent);
    if (!data || data.format !== 1) throw new Error("unknown data format");
    return data;
  }

  function start() {
    let data;
    try {
      data = readData();
    } catch (error) {
      document.documentElement.dataset.state = "error";
      document.body.append(Object.assign(document.createElement("p"), {
        className: "failure",
        textContent: "This page's diagram could not be read: " + error.message,
      }));
      return;
    }
    const diagram = new Diagram(data);
    document.title = diagram.title === "" ? "protodiag" : diagram.title + " \u2014 protodiag";
    const app = new App(diagram);
    window.protodiag = app.api();
    app.listen();
    app.selectFromHash();
    app.drawNow();
    document.documentElement.dataset.state = "ready";
    app.refineLater();
  }

  start();
})();
