// The drawing of boxes, arrows, heads, texts and the selection's outline,
// shared by the main view, the family view and the whole-diagram bitmap of
// small diagrams.
//
// The painter draws through a drawing context, which a canvas
// (canvas_context.js) or any other target stands behind:
//
//   setScale(k)                          one diagram pixel is k device pixels
//   beginPath()                          starts a new path
//   moveTo(x, y), lineTo(x, y)           a line of the path
//   rect(x, y, w, h)                     a rectangle of the path
//   fill(ink)                            fills the path (which stays)
//   stroke(ink, width, dash)             strokes the path (which stays), width in
//                                        diagram pixels, dash null or [on, off]
//   fillRect(x, y, w, h, ink)            a filled rectangle (the path stays)
//   strokeRect(x, y, w, h, ink, width)   a rectangle's outline (the path stays)
//   textStyle(size, ink)                 the font size (px, sans-serif) and the
//                                        ink of the text calls that follow it,
//                                        until the next call that paints
//   text(s, x, y)                        a line of text, its baseline from (x, y)
//
// Later calls paint over earlier ones. Coordinates are diagram pixels from
// the painter's origin, kept in JavaScript numbers, so the target (a
// canvas's paths are single precision) only sees small offsets even nine
// million pixels out.

import {LIGHT} from "./colours.js";
import {SEPARATOR_SCALE} from "./detail_levels.js";

// diagram: the boxes, their texts and stretches (diagram.js, or the family
// view's scene); family: the highlight (family.js, or the scene's);
// colours: a palette of colours.js.
export class Painter {
  constructor(context, diagram, family, colours = LIGHT) {
    this.g = context;
    this.d = diagram;
    this.family = family;
    this.colours = colours;
    this.ox = 0;
    this.oy = 0;
    this.k = 1; // device pixels per diagram pixel
    // The boxes the filters hide (a flag a box, or null): dimmed, with the
    // arrows that leave or reach them.
    this.hidden = null;
  }

  // (vw, vh): the extent drawn, in diagram pixels from the origin.
  begin(ox, oy, k, vw, vh) {
    this.ox = ox;
    this.oy = oy;
    this.k = k;
    this.vw = vw;
    this.vh = vh;
    this.g.setScale(k);
  }

  // A line width that stays at least one device pixel wide.
  width(w) {
    return Math.max(w, 1 / this.k);
  }

  boxFrame(i, ink) {
    const { g, d } = this;
    const x = d.x[i] - this.ox;
    const y = d.y[i] - this.oy;
    g.fillRect(x, y, d.w[i], d.h[i], this.colours.paper);
    g.strokeRect(x, y, d.w[i], d.h[i], ink, this.width(2));
    if (d.compact && d.compact[i]) return; // the family view's names-only boxes
    g.beginPath();
    g.moveTo(x, y + 30);
    g.lineTo(x + d.w[i], y + 30);
    const second = y + 55 + 12 * d.a[i];
    g.moveTo(x, second);
    g.lineTo(x + d.w[i], second);
    g.stroke(ink, this.width(1), null);
  }

  // A canvas strokes a line over its whole length before clipping it, so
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
    this.g.moveTo(x1 + t0 * dx, y1 + t0 * dy);
    this.g.lineTo(x1 + t1 * dx, y1 + t1 * dy);
  }

  // The marker's triangle: base 15 px wide centred on the end, across the
  // last stretch, and the tip 15 px further along it. The fill closes it:
  // closePath costs a walk of the whole path in some browsers, and a path
  // can hold every head of a prototype with 100,000 children.
  trianglePath(x1, y1, x2, y2) {
    const dx = x2 - x1;
    const dy = y2 - y1;
    const len = Math.hypot(dx, dy);
    if (len === 0) return;
    const ux = dx / len;
    const uy = dy / len;
    const g = this.g;
    g.moveTo(x2 + 7.5 * uy, y2 - 7.5 * ux);
    g.lineTo(x2 + 15 * ux, y2 + 15 * uy);
    g.lineTo(x2 - 7.5 * uy, y2 + 7.5 * ux);
  }

  // The heads' triangles, one fill for all; below two device pixels they
  // would not show.
  heads(list, ink) {
    if (list.length === 0 || this.k * 15 < 2) return;
    const d = this.d;
    this.g.beginPath();
    for (const s of list) {
      this.trianglePath(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
        d.seg[4 * s + 3] - this.oy);
    }
    this.g.fill(ink);
  }

  // Only the lines whose baseline lies in view, give or take four times the
  // font size (glyphs reach above and below it), and that start before its
  // right edge, are drawn: text costs a canvas more than anything else a
  // near view holds.
  texts(list, count, withSlots) {
    const { g, d } = this;
    const { ink, dimText } = this.colours;
    const right = this.vw + 1;
    let style = "";
    for (let k = 0; k < count; k++) {
      const i = list[k];
      const x = d.x[i] + 10 - this.ox;
      if (x > right) continue;
      const colour = this.dimmed(i) ? dimText : ink;
      if (colour !== style) g.textStyle(12, (style = colour));
      this.textLines(d.boxLines(i).names, x, d.y[i] + 20 - this.oy, 48);
    }
    if (!withSlots) return;
    style = "";
    for (let k = 0; k < count; k++) {
      const i = list[k];
      const x = d.x[i] + 10 - this.ox;
      if (x > right) continue;
      const colour = this.dimmed(i) ? dimText : ink;
      if (colour !== style) g.textStyle(10, (style = colour));
      const t = d.boxLines(i);
      const top = d.y[i] - this.oy;
      this.textLines(t.attributes, x, top + 50, 40);
      this.textLines(t.methods, x, top + 75 + 12 * d.a[i], 40);
    }
  }

  // Lines 12 px apart from baseline y, those within margin of the view.
  textLines(lines, x, y, margin) {
    const first = Math.max(0, Math.ceil((-margin - y) / 12));
    const last = Math.min(lines.length - 1, Math.floor((this.vh + margin - y) / 12));
    for (let j = first; j <= last; j++) this.g.text(lines[j], x, y + 12 * j);
  }

  // Whether box i is drawn dimmed: hidden, or out of the family shown.
  dimmed(i) {
    return (this.hidden !== null && this.hidden[i] === 1) || (this.family.active() && this.family.flags[i] === 0);
  }

  boxInk(i) {
    return this.dimmed(i) ? this.colours.dimInk : this.colours.ink;
  }

  // 0: no selection; 1: on the family's paths; -1: dimmed (off them, or
  // from or to a hidden box).
  arrowStyle(s) {
    const f = this.family;
    const e = this.d.segArrow[s];
    if (this.hidden !== null && (this.hidden[this.d.arrowChild[e]] || this.hidden[this.d.arrowParent[e]])) return -1;
    if (!f.active()) return 0;
    return f.isFamilyArrow(e) ? 1 : -1;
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
      this.g.beginPath();
    }
    const d = this.d;
    this.clippedLine(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
      d.seg[4 * s + 3] - this.oy);
    if (d.segHead[s]) run.heads.push(s);
  }

  endRun(run) {
    if (!run.open) return;
    const c = this.colours;
    const ink = run.style > 0 ? c.familyArrow : run.style < 0 ? c.dimInk : c.ink;
    this.g.stroke(ink, this.width(run.style > 0 ? 2 : 1), null);
    this.heads(run.heads, ink);
    run.heads = [];
    run.open = false;
  }

  // Far views: one path per style; arrows first, boxes over them.
  batched(boxes, nb, segs, ns) {
    const f = this.family;
    const c = this.colours;
    if (!f.active() && this.hidden === null) {
      this.segmentPath(segs, ns, () => true, c.ink, 1);
      this.boxPath(boxes, nb, () => true, c.ink);
      return;
    }
    this.segmentPath(segs, ns, (s) => this.arrowStyle(s) < 0, c.dimInk, 1);
    this.boxPath(boxes, nb, (i) => this.dimmed(i), c.dimInk);
    if (f.active()) this.segmentPath(segs, ns, (s) => this.arrowStyle(s) > 0, c.familyArrow, 2);
    else this.segmentPath(segs, ns, (s) => this.arrowStyle(s) === 0, c.ink, 1);
    this.boxPath(boxes, nb, (i) => !this.dimmed(i), c.ink);
  }

  // The kept stretches of segs in one stroke (dashed: dash, [on, off]),
  // their heads over them.
  segmentPath(segs, ns, keep, ink, lineWidth, dash = null) {
    const { g, d } = this;
    const heads = [];
    g.beginPath();
    for (let k = 0; k < ns; k++) {
      const s = segs[k];
      if (!keep(s)) continue;
      this.clippedLine(d.seg[4 * s] - this.ox, d.seg[4 * s + 1] - this.oy, d.seg[4 * s + 2] - this.ox,
        d.seg[4 * s + 3] - this.oy);
      if (d.segHead[s]) heads.push(s);
    }
    g.stroke(ink, this.width(lineWidth), dash);
    this.heads(heads, ink);
  }

  boxPath(boxes, nb, keep, ink) {
    const { g, d } = this;
    const separators = this.k >= SEPARATOR_SCALE;
    g.beginPath();
    for (let k = 0; k < nb; k++) {
      const i = boxes[k];
      if (keep(i)) g.rect(d.x[i] - this.ox, d.y[i] - this.oy, d.w[i], d.h[i]);
    }
    g.fill(this.colours.paper);
    g.stroke(ink, this.width(2), null);
    if (!separators) return;
    g.beginPath();
    for (let k = 0; k < nb; k++) {
      const i = boxes[k];
      if (!keep(i) || (d.compact && d.compact[i])) continue;
      const x = d.x[i] - this.ox;
      const y = d.y[i] - this.oy;
      g.moveTo(x, y + 30);
      g.lineTo(x + d.w[i], y + 30);
      g.moveTo(x, y + 55 + 12 * d.a[i]);
      g.lineTo(x + d.w[i], y + 55 + 12 * d.a[i]);
    }
    g.stroke(ink, this.width(1), null);
  }

  // The selected box's outline, a few device pixels wide at any scale
  // (none for a lit set, which has no selected box).
  outline(i) {
    if (i < 0) return;
    const d = this.d;
    const pad = 3 / this.k;
    this.g.strokeRect(d.x[i] - this.ox - pad, d.y[i] - this.oy - pad, d.w[i] + 2 * pad, d.h[i] + 2 * pad, this.colours.selected,
      3 / this.k);
  }
}
