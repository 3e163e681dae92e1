// The family view's scene: the layout's items and links as the painter
// reads a diagram (boxes as typed arrays, texts by box, arrows as
// stretches with heads), and the family's highlight over them.

import {ANCESTOR, DESCENDANT, SELF} from "./family.js";

const HEAD_LENGTH = 15; // the marker's tip lies this far past a route's end

// The text of an opened group's heading: a click on it closes the group.
export function headingText(count) {
  return "\u25B4 hide " + count;
}

function labelLines(text) {
  return { names: [text], attributes: [], methods: [] };
}

// The end of a stretch from a to b that leaves room for a head whose tip is
// at b (none when the stretch is shorter than the head).
function shortened(a, b) {
  const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
  const back = len > HEAD_LENGTH ? HEAD_LENGTH / len : 0;
  return [b[0] - (b[0] - a[0]) * back, b[1] - (b[1] - a[1]) * back];
}

// FamilyScene: what the painter needs of a diagram, for the items of one
// layout. Each link follows the points the layout gives it, from the
// child's end to the parent's, the last stretch a head's length short.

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
    // Names-only boxes, bundles and headings draw no separators.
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
    this.labels = new Map();
    for (const b of layout.bundles) this.labels.set(b.item, labelLines("+" + b.count + " more"));
    for (const o of layout.opened) this.labels.set(o.item, labelLines(headingText(o.count)));
    this.bundleOfItem = new Map(layout.bundles.map((b, k) => [b.item, k]));
    this.openedOfItem = new Map(layout.opened.map((o, k) => [o.item, k]));
    this.itemOfNode = new Map();
    items.forEach((it, k) => {
      if (it.node >= 0) this.itemOfNode.set(it.node, k);
    });
    this.makeArrows(layout.links);
  }

  boxLines(k) {
    const node = this.node[k];
    if (node < 0) return this.labels.get(k);
    const lines = this.source.boxLines(node);
    return this.namesOnly ? { names: lines.names, attributes: [], methods: [] } : lines;
  }

  // Each link's stretches; the last one carries the head, ending a head's
  // length short of the parent so that the tip touches it. Of a link along
  // a trunk that another link draws, only its own part (l.own).
  makeArrows(links) {
    const part = (l) => l.own ?? [0, l.points.length - 1];
    const total = links.reduce((sum, l) => sum + part(l)[1] - part(l)[0], 0);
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
      const p = l.points;
      const [from, to] = part(l);
      for (let j = from; j < to; j++, s++) {
        let [x2, y2] = p[j + 1];
        const last = j + 2 === p.length;
        if (last) [x2, y2] = shortened(p[j], p[j + 1]);
        this.seg[4 * s] = p[j][0];
        this.seg[4 * s + 1] = p[j][1];
        this.seg[4 * s + 2] = x2;
        this.seg[4 * s + 3] = y2;
        this.segArrow[s] = e;
        this.segHead[s] = last ? 1 : 0;
      }
    });
    this.segmentCount = s;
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
