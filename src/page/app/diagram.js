// The diagram read from the data block (src/page/README.md): the boxes as
// typed arrays, the arrows decoded into stretches, the parent and child
// relations the arrows give, the texts as drawn, the source paths.

import {FieldText, fieldValue} from "./data_fields.js";
import {compartmentLines} from "./shown_text.js";
import {runSteps} from "./steps.js";

// Items decoded between two yields of the sliced reading.
const STEP = 4096;

export class Diagram {
  // later: the reading is left to this.reading, a generator run in slices
  // (sliced_work.js); else it is done here.
  constructor(data, later = false) {
    this.reading = this.read(data);
    if (!later) runSteps(this.reading);
  }

  *read(data) {
    this.title = String(data.title);
    this.width = Number(data.width) || 0;
    this.height = Number(data.height) || 0;
    this.names = data.names;
    // The slots' texts, parsed when first needed if the load left them
    // (data_fields.js): the first screen does not draw them.
    this.slotTexts = { attributes: data.attributes, methods: data.methods };
    this.dirs = data.dirs;
    this.files = data.files;
    this.firstByName = null;
    yield* this.readBoxes(data.boxes);
    this.lineCache = new Array(this.count);
    yield* this.readArrows(data.arrows);
    yield* this.linkFamilies();
    this.reading = null; // done: the data block is not held
  }

  *readBoxes(boxes) {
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
      if (i % STEP === 0) yield;
    }
  }

  // A route's point count and each point's dy carry, in their two low
  // bits, how many copies of the point follow it. The copies are
  // zero-length lines, which draw nothing, so only the quotients matter.
  // Counts the records first so every array is allocated once.
  *countArrows(records, counts) {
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
      if (i % STEP === 0) yield;
    }
    counts.arrows = arrows;
    counts.segments = segments;
  }

  *readArrows(records) {
    const counts = {};
    yield* this.countArrows(records, counts);
    const { arrows, segments } = counts;
    this.arrowCount = arrows;
    this.arrowChild = new Int32Array(arrows);
    this.arrowParent = new Int32Array(arrows);
    this.firstArrow = new Int32Array(this.count + 1);
    // A stretch's start is the end of the one before in its arrow, or the
    // arrow's start (the child's top middle); its end, the point kept here,
    // or for the head's stretch the arrow's end: a tenth of the memory of
    // four doubles a stretch (stretchInto decodes them).
    this.endX = new Int32Array(segments);
    this.endY = new Int32Array(segments);
    this.headX = new Float64Array(arrows);
    this.headY = new Float64Array(arrows);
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
          if (qx !== px || qy !== py) this.setSegment(s++, arrow, qx, qy);
          px = qx;
          py = qy;
        }
        const q = this.arrowParent[arrow];
        this.headX[arrow] = this.x[q] + this.w[q] / 2 + records[o];
        this.headY[arrow] = this.y[q] + this.h[q] + records[o + 1];
        o += 2;
        this.segArrow[s] = arrow;
        this.segHead[s++] = 1;
        arrow++;
      }
      if (i % STEP === 0) yield;
    }
    this.firstArrow[this.count] = arrow;
    this.segmentCount = s;
    // Sized to what was kept: a view of a larger array would hold it all.
    if (s < segments) {
      this.endX = this.endX.slice(0, s);
      this.endY = this.endY.slice(0, s);
      this.segArrow = this.segArrow.slice(0, s);
      this.segHead = this.segHead.slice(0, s);
    }
  }

  // A stretch that is not a head's, ending at (x, y). Points are whole
  // pixels in the writer's blocks; one that is not (or out of 32-bit
  // range) turns the points to doubles.
  get attributes() {
    return this.slotTexts.attributes instanceof FieldText ? this.parsed("attributes") : this.slotTexts.attributes;
  }

  get methods() {
    return this.slotTexts.methods instanceof FieldText ? this.parsed("methods") : this.slotTexts.methods;
  }

  parsed(key) {
    const value = fieldValue(this.slotTexts[key]);
    this.slotTexts[key] = value;
    return value;
  }

  // The slots' texts parsed, one a step (steps.js), if they are not yet.
  *parsingSlots() {
    for (const key of ["attributes", "methods"]) {
      if (this.slotTexts[key] instanceof FieldText) this.parsed(key);
      yield;
    }
  }

  setSegment(s, arrow, x, y) {
    if ((x | 0) !== x || (y | 0) !== y) this.widenEnds();
    this.endX[s] = x;
    this.endY[s] = y;
    this.segArrow[s] = arrow;
  }

  widenEnds() {
    if (this.endX instanceof Float64Array) return;
    this.endX = Float64Array.from(this.endX);
    this.endY = Float64Array.from(this.endY);
  }

  // Stretch s's ends into out[at], ..., out[at + 3]: x1, y1, x2, y2.
  stretchInto(s, out, at) {
    const a = this.segArrow[s];
    if (s > 0 && this.segArrow[s - 1] === a) {
      out[at] = this.endX[s - 1];
      out[at + 1] = this.endY[s - 1];
    } else {
      const i = this.arrowChild[a];
      out[at] = this.x[i] + Math.floor(this.w[i] / 2);
      out[at + 1] = this.y[i];
    }
    if (this.segHead[s]) {
      out[at + 2] = this.headX[a];
      out[at + 3] = this.headY[a];
    } else {
      out[at + 2] = this.endX[s];
      out[at + 3] = this.endY[s];
    }
  }

  // Children by parent, as a compact table built by counting.
  *linkFamilies() {
    const start = new Int32Array(this.count + 1);
    for (let e = 0; e < this.arrowCount; e++) start[this.arrowParent[e] + 1]++;
    for (let i = 0; i < this.count; i++) start[i + 1] += start[i];
    yield;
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
        names: compartmentLines(this.names[i]),
        attributes: compartmentLines(this.attributes[i]),
        methods: compartmentLines(this.methods[i]),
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
    // Every stretch starts where another ends or on a box.
    for (let s = 0; s < this.segmentCount; s++) {
      const head = this.segHead[s] === 1;
      const x = head ? this.headX[this.segArrow[s]] : this.endX[s];
      const y = head ? this.headY[this.segArrow[s]] : this.endY[s];
      x0 = Math.min(x0, x);
      y0 = Math.min(y0, y);
      x1 = Math.max(x1, x);
      y1 = Math.max(y1, y);
    }
    return { x0: x0 - 20, y0: y0 - 20, x1: x1 + 20, y1: y1 + 20 };
  }
}
