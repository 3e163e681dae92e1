// The family view: the focus's family laid out on its own and drawn on the
// main canvas with the diagram's painter and levels of detail.

import {boxExtents, segmentExtents} from "./extents.js";
import {FAMILY_BUNDLE_AT, familyArea, layoutFamily} from "./family_layout.js";
import {filterMarks} from "./family_marks.js";
import {FamilyScene, SceneFamily, headingText} from "./family_scene.js";
import {Painter} from "./painter.js";
import {familyPicture, paintFamily} from "./pictures.js";
import {SpatialIndex} from "./spatial_index.js";

const LEGIBLE_SCALE = 0.75; // names, 12 px, drawn at 9 CSS px
const NAME_FONT = "12px sans-serif";
const SCROLL_MARGIN = 20; // between a scrolled drawing's edge and the free part's
const MARK_ROOM = 14; // the line a box's count of hidden children takes
const MARK_WIDTH = 90; // and its width, "+999 hidden" and margins

// FamilyView: lays out one focus's family (full or names-only boxes) and
// draws what of it is in view.

export class FamilyView {
  constructor(diagram, renderer) {
    this.d = diagram;
    this.renderer = renderer;
    this.ctx = renderer.ctx;
    // How far the side panel reaches from the window's left edge; the app
    // sets it once the panel exists.
    this.coveredLeft = () => 0;
    // How far down the finder's bars reach, how far up the keys' line, and
    // whether the details take the right (the app sets them).
    this.coveredTop = () => 120;
    this.coveredBottom = () => 20;
    this.detailsShown = () => true;
    // The hierarchy as the filters leave it (filtered_graph.js); the app
    // sets it.
    this.filtered = null;
    this.focusItem = 0;
    this.marks = null;
    this.focus = -1;
    this.expanded = new Set();
    this.nameWidths = new Map();
    this.scene = null;
    this.family = null;
    this.painter = null;
    this.boxList = new Int32Array(0);
    this.segList = new Int32Array(0);
    this.cycleList = new Int32Array(0);
    this.viaList = new Int32Array(0);
  }

  // The hierarchy as the layout reads it: the arrows' parents and
  // children, repeats and self-parents as the data block has them.
  // The hidden prototypes are passed through (filtered_graph.js).
  graph(namesOnly) {
    const d = this.d;
    const g = this.filtered;
    return {
      parents: g ? (i) => g.parents(i) : (i) => d.arrowParent.subarray(d.firstArrow[i], d.firstArrow[i + 1]),
      children: g ? (i) => g.children(i) : (i) => d.children.subarray(d.firstChild[i], d.firstChild[i + 1]),
      size: (i) => this.withRoomForMarks(i, namesOnly ? this.namesSize(i) : { w: d.w[i], h: d.h[i] }),
    };
  }

  // A box with hidden children is taller by a line, where its count of
  // them is written (family_marks.js).
  withRoomForMarks(i, size) {
    const g = this.filtered;
    if (!g || !g.hidden || g.hiddenChildren(i) === 0) return size;
    return { w: Math.max(size.w, MARK_WIDTH), h: size.h + MARK_ROOM };
  }

  // A names-only box: the name lines as the canvas measures them, with the
  // diagram's margins.
  namesSize(i) {
    let w = this.nameWidths.get(i);
    const lines = this.d.boxLines(i).names;
    if (w === undefined) {
      this.ctx.font = NAME_FONT;
      w = 0;
      for (const line of lines) w = Math.max(w, this.ctx.measureText(line).width);
      w = Math.max(40, Math.ceil(w) + 20);
      this.nameWidths.set(i, w);
    }
    return { w, h: 18 + 12 * Math.max(1, lines.length) };
  }

  labelSize(text) {
    this.ctx.font = NAME_FONT;
    return { w: Math.ceil(this.ctx.measureText(text).width) + 20, h: 30 };
  }

  options(up, down) {
    return {
      up, down, bundleAt: FAMILY_BUNDLE_AT, expanded: this.expanded,
      rowWidth: this.rowWidth(),
      bundleSize: (count) => this.labelSize("+" + count + " more"),
      headingSize: (count) => this.labelSize(headingText(count)),
    };
  }

  // Whether the family's full boxes could fit the free part at a legible
  // scale: their area alone tells when they cannot, with no layout.
  fullMayFit(focus, up, down) {
    if (focus !== this.focus) this.expanded = new Set();
    this.focus = focus;
    return this.areaMayFit(familyArea(this.graph(false), focus, this.options(up, down)));
  }

  // Whether boxes of this total area could fit the free part at a legible
  // scale: no drawing of them is smaller.
  areaMayFit(area) {
    const f = this.free();
    return area * LEGIBLE_SCALE * LEGIBLE_SCALE <= (f.x1 - f.x0) * (f.y1 - f.y0);
  }

  // Lays the family out; a new focus starts with its bundles closed.
  build(focus, up, down, namesOnly) {
    if (focus !== this.focus) this.expanded = new Set();
    this.focus = focus;
    const layout = layoutFamily(this.graph(namesOnly), focus, this.options(up, down));
    return this.setScene(layout, namesOnly, (scene) => new SceneFamily(scene), 0);
  }

  // The widest row a layout may make: the free part of the window at the
  // legible scale.
  rowWidth() {
    return Math.max(300, (this.free().x1 - this.free().x0 - 60) / LEGIBLE_SCALE);
  }

  // Shows a layout (family_layout.js's form): its scene, its highlight
  // (made from the scene), the item drawn as the focus (-1: none).
  setScene(layout, namesOnly, highlight, focusItem) {
    this.scene = new FamilyScene(this.d, layout, namesOnly);
    this.family = highlight(this.scene);
    this.focusItem = focusItem;
    this.marks = this.filtered && this.filtered.hidden ? filterMarks(this.scene, this.filtered) : null;
    this.painter = new Painter(this.renderer.context, this.scene, this.family, this.renderer.colours);
    if (this.boxList.length < this.scene.count) this.boxList = new Int32Array(this.scene.count);
    if (this.segList.length < this.scene.segmentCount) {
      this.segList = new Int32Array(this.scene.segmentCount);
      this.cycleList = new Int32Array(this.scene.segmentCount);
      this.viaList = new Int32Array(this.scene.segmentCount);
    }
    // A draw looks up what is in view, so that a far-reaching family (an
    // opened bundle of thousands) costs a near view no more than a small one.
    const bounds = this.scene.bounds();
    this.boxIndex = new SpatialIndex(bounds, boxExtents(this.scene));
    this.segIndex = new SpatialIndex(bounds, segmentExtents(this.scene));
    return this.scene;
  }

  bounds() {
    return this.scene.bounds();
  }

  // The part of the window the panels leave to the drawing: right of the
  // side panel, below the finder and its bar, above the keys' line, left of
  // the details (when shown) where the window is wide.
  free() {
    const r = this.renderer;
    const right = r.cssWidth >= 900 && this.detailsShown() ? r.cssWidth - 344 : r.cssWidth;
    const left = Math.min(this.coveredLeft(), right - 200);
    const top = r.cssHeight >= 500 ? this.coveredTop() : 0;
    return { x0: Math.max(0, left), y0: top, x1: right, y1: Math.max(top + 100, r.cssHeight - this.coveredBottom()) };
  }

  // The whole family in the free part of the window.
  fittedView(cap = Infinity) {
    const b = this.bounds();
    const f = this.free();
    const r = this.renderer;
    const scale = Math.min(cap, (f.x1 - f.x0) / (b.x1 - b.x0), (f.y1 - f.y0) / (b.y1 - b.y0));
    // The family's centre at the free part's centre.
    const dx = ((f.x0 + f.x1) / 2 - r.cssWidth / 2) / scale;
    const dy = ((f.y0 + f.y1) / 2 - r.cssHeight / 2) / scale;
    return { x: (b.x0 + b.x1) / 2 - dx, y: (b.y0 + b.y1) / 2 - dy, scale };
  }

  fitScale() {
    return this.fittedView().scale;
  }

  // Lays out the focus's family and returns the view it opens at: fitted
  // to the family where its names are then legible (full boxes when they
  // fit so, else names-only boxes), else legible around the focus. style:
  // "auto", "names" or "full".
  open(focus, up, down, style) {
    return this.openWith((namesOnly) => this.build(focus, up, down, namesOnly), style,
      () => this.fullMayFit(focus, up, down));
  }

  // The same for any layout: build(namesOnly) lays it out; mayFit() tells
  // whether its full boxes could be legible fitted (when it cannot, "auto"
  // lays out names-only boxes alone).
  openWith(build, style, mayFit = () => true) {
    if (style === "full" || (style === "auto" && mayFit())) {
      build(false);
      if (style === "full" || this.fitScale() >= LEGIBLE_SCALE) return this.openingView();
    }
    build(true);
    return this.openingView();
  }

  // Legible around the focus when the layout does not fit so (with no
  // focus, a folder's, at its left edge), centred in the free part where
  // it is narrower than it, and never with its top below the free part's
  // (a tall layout opens at its top; the wheel scrolls it).
  openingView() {
    if (this.fitScale() >= LEGIBLE_SCALE) return this.fittedView(1);
    const s = this.scene;
    const b = this.bounds();
    const f = this.free();
    const r = this.renderer;
    const scale = LEGIBLE_SCALE;
    const k = this.focusItem;
    const top = b.y0 - (f.y0 + SCROLL_MARGIN - r.cssHeight / 2) / scale;
    let x = k >= 0 ? s.x[k] + s.w[k] / 2 : b.x0 - (f.x0 + SCROLL_MARGIN - r.cssWidth / 2) / scale;
    if ((b.x1 - b.x0) * scale <= f.x1 - f.x0) x = (b.x0 + b.x1) / 2 - ((f.x0 + f.x1) / 2 - r.cssWidth / 2) / scale;
    const y = k >= 0 ? Math.max(s.y[k] + s.h[k] / 2, top) : top;
    return { x, y, scale };
  }

  // Whether the drawing at this scale is taller than the free part: the
  // wheel then scrolls it rather than zooming.
  scrolls(scale) {
    const b = this.bounds();
    const f = this.free();
    return (b.y1 - b.y0) * scale + 2 * SCROLL_MARGIN > f.y1 - f.y0;
  }

  // The view moved by (dx, dy) CSS pixels, no further past the drawing's
  // edges than to leave a margin between them and the free part's (a view
  // already further out only comes back).
  scrolled(view, dx, dy) {
    const b = this.bounds();
    const f = this.free();
    const r = this.renderer;
    const k = view.scale;
    const along = (at, d, lo, hi, free0, free1, half) => {
      // The centre that puts the drawing's near edge a margin inside the
      // free part's, and its far edge.
      const min = lo - (free0 + SCROLL_MARGIN - half) / k;
      const max = hi - (free1 - SCROLL_MARGIN - half) / k;
      const next = at + d / k;
      if (min > max) return at; // the drawing fits this way: nothing to scroll
      return Math.min(Math.max(next, Math.min(min, at)), Math.max(max, at));
    };
    return {
      x: along(view.x, dx, b.x0, b.x1, f.x0, f.x1, r.cssWidth / 2),
      y: along(view.y, dy, b.y0, b.y1, f.y0, f.y1, r.cssHeight / 2),
      scale: k,
    };
  }

  draw(view) {
    const ctx = this.ctx;
    const r = this.renderer.visible(view);
    const k = view.scale * this.renderer.dpr;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const p = this.painter;
    p.colours = this.renderer.colours;
    ctx.fillStyle = p.colours.background;
    ctx.fillRect(0, 0, this.renderer.canvas.width, this.renderer.canvas.height);
    p.begin(r.x0, r.y0, k, r.x1 - r.x0, r.y1 - r.y0);
    const nb = this.boxesIn(r);
    const { ns, nc, nv } = this.segmentsIn(r);
    paintFamily(p, view.scale, this.boxList, nb, this.segList, ns, this.cycleList, nc,
      { vias: this.viaList, nv, marks: this.marks, focus: this.focusItem });
  }

  // The whole family (or folder) as the exports draw it.
  picture() {
    return familyPicture(this.scene, this.family, this.marks, this.focusItem);
  }

  boxesIn(r) {
    return this.boxIndex.query(r.x0, r.y0, r.x1, r.y1, this.boxList);
  }

  // The stretches in view, the cycles' and those through hidden
  // prototypes apart.
  segmentsIn(r) {
    const s = this.scene;
    const via = this.marks?.via;
    const n = this.segIndex.query(r.x0, r.y0, r.x1, r.y1, this.segList);
    let ns = 0;
    let nc = 0;
    let nv = 0;
    for (let k = 0; k < n; k++) {
      const j = this.segList[k];
      if (s.cycle[s.segArrow[j]]) this.cycleList[nc++] = j;
      else if (via && via[s.segArrow[j]] > 0) this.viaList[nv++] = j;
      else this.segList[ns++] = j;
    }
    return { ns, nc, nv };
  }

  // The topmost item under a diagram point, or -1.
  itemAt(x, y) {
    const s = this.scene;
    for (let i = s.count - 1; i >= 0; i--) {
      if (x >= s.x[i] && x <= s.x[i] + s.w[i] && y >= s.y[i] && y <= s.y[i] + s.h[i]) return i;
    }
    return -1;
  }

  // A bundle opens (every child of its parent shown), an opened group's
  // heading closes it; false when item is neither. Takes effect at the
  // next build.
  toggle(item) {
    const s = this.scene;
    const b = s.bundleOfItem.get(item);
    if (b !== undefined) this.expanded.add(s.node[s.layout.bundles[b].parent]);
    const o = s.openedOfItem.get(item);
    if (o !== undefined) this.expanded.delete(s.node[s.layout.opened[o].parent]);
    return b !== undefined || o !== undefined;
  }

  // The nodes whose bundles the reader opened, in the order opened.
  openedBundles() {
    return [...this.expanded];
  }

  // The next layout of focus opens the bundles of those nodes (an
  // address's).
  keepOpen(focus, nodes) {
    this.focus = focus;
    this.expanded = new Set(nodes);
  }

  // What is drawn: boxes by name, bundles and opened groups by the parent
  // they hang from (with their boxes), every link from the child's end to
  // the head's tip (a bundle's child null), in CSS pixels of the window at
  // view; hidden: how many prototypes of the family the filters hide (the
  // hidden ones passed going up from the focus and its ancestors and down
  // from the focus and the descendants shown, up to the next shown ones).
  shown(view) {
    const s = this.scene;
    const names = this.d.names;
    const hidden = new Set();
    if (this.filtered) {
      s.layout.items.forEach((it) => {
        if (it.node < 0) return;
        if (it.level <= 0) for (const h of this.filtered.hiddenAbove(it.node)) hidden.add(h);
        if (it.level >= 0) for (const h of this.filtered.hiddenBelow(it.node)) hidden.add(h);
      });
    }
    const at = this.toWindow(view);
    const box = (k) => {
      const [x, y] = at(s.x[k], s.y[k]);
      return { x, y, width: s.w[k] * view.scale, height: s.h[k] * view.scale };
    };
    const name = (k) => (s.node[k] >= 0 ? names[s.node[k]] : null);
    return {
      boxes: Array.from(s.node).filter((n) => n >= 0).map((n) => names[n]),
      bundles: s.layout.bundles.map((b) => ({ parent: name(b.parent), count: b.count, box: box(b.item) })),
      opened: s.layout.opened.map((o) => ({ parent: name(o.parent), count: o.count, box: box(o.item) })),
      links: this.linksShown(view),
      hidden: hidden.size,
    };
  }

  // Every link drawn, from the child's end to the head's tip (a bundle's
  // child null), in CSS pixels of the window at view.
  linksShown(view) {
    const s = this.scene;
    const names = this.d.names;
    const at = this.toWindow(view);
    const name = (k) => (s.node[k] >= 0 ? names[s.node[k]] : null);
    return s.layout.links.map((l) => ({
      parent: name(l.parent), child: name(l.child), points: l.points.map(([x, y]) => at(x, y)),
    }));
  }

  // A point of the layout in CSS pixels of the window at view.
  toWindow(view) {
    const r = this.renderer;
    return (x, y) => [r.cssWidth / 2 + (x - view.x) * view.scale, r.cssHeight / 2 + (y - view.y) * view.scale];
  }

  // The deepest level shown above and below the focus.
  reach() {
    let above = 0;
    let below = 0;
    for (const it of this.scene.layout.items) {
      above = Math.max(above, -it.level);
      below = Math.max(below, it.level);
    }
    return { above, below };
  }
}
