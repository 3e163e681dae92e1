// Some of a diagram's stretches decoded for drawing: the diagram keeps its
// routes compact (diagram.js, stretchInto), and a draw decodes only those in
// view, into an object that reads as a diagram whose stretches are those,
// numbered from 0 (seg: x1, y1, x2, y2 a stretch; segArrow; segHead), as the
// painter reads a diagram or the family view's scene.

const FIRST_SIZE = 1024;

// StretchView: view is the diagram-like object (the diagram's own fields
// under it), its stretches those of the last decode; list holds 0, 1, ...
// for passing them on.
export class StretchView {
  constructor(diagram) {
    this.d = diagram;
    this.view = Object.create(diagram);
    this.size = 0;
    this.grow(FIRST_SIZE);
  }

  grow(n) {
    if (n <= this.size) return;
    this.size = Math.max(n, 2 * this.size);
    this.view.seg = new Float64Array(4 * this.size);
    this.view.segArrow = new Int32Array(this.size);
    this.view.segHead = new Uint8Array(this.size);
    this.list = Int32Array.from({ length: this.size }, (_, i) => i);
    this.view.segmentCount = 0;
  }

  // Decodes the diagram's stretches ids[0], ..., ids[n - 1] as the view's
  // 0, ..., n - 1; returns the view.
  decode(ids, n) {
    this.grow(n);
    const d = this.d;
    const v = this.view;
    for (let j = 0; j < n; j++) {
      const s = ids[j];
      d.stretchInto(s, v.seg, 4 * j);
      v.segArrow[j] = d.segArrow[s];
      v.segHead[j] = d.segHead[s];
    }
    v.segmentCount = n;
    return v;
  }
}

// The whole diagram as such an object, every stretch decoded in order (for
// small diagrams, and to read the stretches plainly).
export function wholeView(diagram) {
  const all = new StretchView(diagram);
  const ids = Int32Array.from({ length: diagram.segmentCount }, (_, i) => i);
  return all.decode(ids, ids.length);
}
