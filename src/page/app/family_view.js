// The family view: the focus's family laid out on its own and drawn on the
// main canvas with the diagram's painter and levels of detail.

import {boxExtents, segmentExtents} from "./extents.js";
import {FAMILY_BUNDLE_AT, layoutFamily} from "./family_layout.js";
import {filterMarks} from "./family_marks.js";
import {FamilyScene, SceneFamily} from "./family_scene.js";
import {Painter} from "./painter.js";
import {familyPicture, paintFamily} from "./pictures.js";
import {SpatialIndex} from "./spatial_index.js";

const LEGIBLE_SCALE = 0.75; // names, 12 px, drawn at 9 CSS px
const NAME_FONT = "12px sans-serif";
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

  bundleSize(count) {
    this.ctx.font = NAME_FONT;
    return { w: Math.ceil(this.ctx.measureText("+" + count + " more").width) + 20, h: 30 };
  }

  // Lays the family out; a new focus starts with its bundles closed.
  build(focus, up, down, namesOnly) {
    if (focus !== this.focus) this.expanded = new Set();
    this.focus = focus;
    const options = {
      up, down, bundleAt: FAMILY_BUNDLE_AT, expanded: this.expanded,
      rowWidth: this.rowWidth(),
      bundleSize: (count) => this.bundleSize(count),
    };
    const layout = layoutFamily(this.graph(namesOnly), focus, options);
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
    return this.openWith((namesOnly) => this.build(focus, up, down, namesOnly), style);
  }

  // The same for any layout: build(namesOnly) lays it out.
  openWith(build, style) {
    if (style !== "names") {
      build(false);
      if (style === "full" || this.fitScale() >= LEGIBLE_SCALE) return this.openingView();
    }
    build(true);
    return this.openingView();
  }

  // Fitted where legible; else legible around the focus, or, with no
  // focus (a folder), from the layout's top, its left edge in view.
  openingView() {
    if (this.fitScale() >= LEGIBLE_SCALE) return this.fittedView(1);
    const s = this.scene;
    if (this.focusItem >= 0) {
      const k = this.focusItem;
      return { x: s.x[k] + s.w[k] / 2, y: s.y[k] + s.h[k] / 2, scale: LEGIBLE_SCALE };
    }
    const b = this.bounds();
    const f = this.free();
    const r = this.renderer;
    const wide = (b.x1 - b.x0) * LEGIBLE_SCALE > f.x1 - f.x0;
    const x = wide ? b.x0 + (r.cssWidth / 2 - f.x0) / LEGIBLE_SCALE : (b.x0 + b.x1) / 2 - ((f.x0 + f.x1) / 2 - r.cssWidth / 2) / LEGIBLE_SCALE;
    return { x, y: b.y0 + (r.cssHeight / 2 - f.y0) / LEGIBLE_SCALE, scale: LEGIBLE_SCALE };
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

  // Shows every child of the bundle's parent; false when item is no bundle.
  expand(item) {
    const b = this.scene.bundleOfItem.get(item);
    if (b === undefined) return false;
    this.expanded.add(this.scene.node[this.scene.layout.bundles[b].parent]);
    return true;
  }

  // The items in the window: boxes by node, bundles by the node they hang
  // from; hidden: how many prototypes of the family the filters hide (the
  // hidden ones passed going up from the focus and its ancestors and down
  // from the focus and the descendants shown, up to the next shown ones).
  shown() {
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
    return {
      boxes: Array.from(s.node).filter((n) => n >= 0).map((n) => names[n]),
      bundles: s.layout.bundles.map((b) => ({ parent: names[s.node[b.parent]], count: b.count })),
      hidden: hidden.size,
    };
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
