// The family view's scene: the layout's items and links as the painter
// reads a diagram (boxes as typed arrays, texts by box, arrows as
// stretches with heads), and the family's highlight over them.

import {ANCESTOR, DESCENDANT, SELF} from "./family.js";

const HEAD_LENGTH = 15; // the marker's tip lies this far past a route's end

// FamilyScene: what the painter needs of a diagram, for the items of one
// layout. A link to a parent above runs from the child's top to the
// parent's bottom, as in the diagram (through its points, [x, y, ...], when
// the layout gives it some); a link that closes a cycle runs
// between their right sides (around the box, for a self-parent).

export class FamilyScene {
  constructor(diagram, layout, namesOnly) {
    this.source = diagram;
    this.layout = layout;
    this.namesOnly = namesOnly;
    const items = layout.items;
    const n = items.length;
    this.count = n;
    this.x = new Float64Array(n);
    this.y = new Float64Array(n);
    this.w = new Float64Array(n);
    this.h = new Float64Array(n);
    this.a = new Int32Array(n);
    // Names-only boxes and bundles draw no separators.
    this.compact = new Uint8Array(n);
    this.node = new Int32Array(n);
    items.forEach((it, k) => {
      this.x[k] = it.x;
      this.y[k] = it.y;
      this.w[k] = it.w;
      this.h[k] = it.h;
      this.node[k] = it.node;
      this.a[k] = it.node >= 0 ? diagram.a[it.node] : 0;
      this.compact[k] = it.node < 0 || namesOnly ? 1 : 0;
    });
    this.bundleLines = layout.bundles.map((b) => ({ names: ["+" + b.count + " more"], attributes: [], methods: [] }));
    this.bundleOfItem = new Map(layout.bundles.map((b, k) => [b.item, k]));
    this.itemOfNode = new Map();
    items.forEach((it, k) => {
      if (it.node >= 0) this.itemOfNode.set(it.node, k);
    });
    this.makeArrows(layout.links);
  }

  boxLines(k) {
    const node = this.node[k];
    if (node < 0) return this.bundleLines[this.bundleOfItem.get(k)];
    const lines = this.source.boxLines(node);
    return this.namesOnly ? { names: lines.names, attributes: [], methods: [] } : lines;
  }

  // Each link's stretches; the last one carries the head, ending a head's
  // length short of the parent so that the tip touches it.
  makeArrows(links) {
    const routes = links.map((l) => this.route(l));
    const total = routes.reduce((sum, r) => sum + r.length / 2 - 1, 0);
    this.arrowCount = links.length;
    this.arrowChild = new Int32Array(links.length);
    this.arrowParent = new Int32Array(links.length);
    this.cycle = new Uint8Array(links.length);
    this.seg = new Float64Array(4 * total);
    this.segArrow = new Int32Array(total);
    this.segHead = new Uint8Array(total);
    let s = 0;
    links.forEach((l, e) => {
      this.arrowChild[e] = l.child;
      this.arrowParent[e] = l.parent;
      this.cycle[e] = l.cycle ? 1 : 0;
      const r = routes[e];
      for (let j = 0; j + 3 < r.length; j += 2, s++) {
        this.seg.set([r[j], r[j + 1], r[j + 2], r[j + 3]], 4 * s);
        this.segArrow[s] = e;
        this.segHead[s] = j + 4 >= r.length ? 1 : 0;
      }
    });
    this.segmentCount = s;
  }

  // A route's points, x and y in turn.
  route(l) {
    const { x, y, w, h } = this;
    const c = l.child;
    const p = l.parent;
    if (c === p) {
      const right = x[c] + w[c];
      const y1 = y[c] + h[c] * 0.3;
      const y2 = y[c] + h[c] * 0.7;
      return [right, y1, right + 16, y1, right + 16, y2, right + HEAD_LENGTH, y2];
    }
    const [sx, sy, tx, ty] = l.cycle
      ? [x[c] + w[c], y[c] + h[c] / 2, x[p] + w[p], y[p] + h[p] / 2]
      : [x[c] + w[c] / 2, y[c], x[p] + w[p] / 2, y[p] + h[p]];
    // A link across levels may pass the rows between by points of its own.
    const bends = !l.cycle && l.points ? l.points : [];
    const [lx, ly] = bends.length > 0 ? bends.slice(-2) : [sx, sy];
    const len = Math.hypot(tx - lx, ty - ly);
    const back = len > HEAD_LENGTH ? HEAD_LENGTH / len : 0;
    return [sx, sy, ...bends, tx - (tx - lx) * back, ty - (ty - ly) * back];
  }

  bounds() {
    const b = this.layout.bounds;
    return { x0: b.x0 - 40, y0: b.y0 - 40, x1: b.x1 + 40, y1: b.y1 + 40 };
  }
}

// The highlight of the family view, as Family gives it in the diagram: the
// focus, its ancestors above it and its descendants below it; the arrows on
// the paths between them stand out. Everything shown belongs to the family,
// so nothing is dimmed.
export class SceneFamily {
  constructor(scene) {
    this.scene = scene;
    this.selected = 0;
    this.flags = new Uint8Array(scene.count);
    scene.layout.items.forEach((it, k) => {
      this.flags[k] = k === 0 ? SELF : it.level < 0 ? ANCESTOR : DESCENDANT;
    });
  }

  active() {
    return true;
  }

  isFamilyArrow(e) {
    const c = this.flags[this.scene.arrowChild[e]];
    const p = this.flags[this.scene.arrowParent[e]];
    return ((c & (ANCESTOR | SELF)) !== 0 && (p & ANCESTOR) !== 0) ||
      ((c & DESCENDANT) !== 0 && (p & (DESCENDANT | SELF)) !== 0);
  }
}
