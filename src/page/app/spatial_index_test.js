// The spatial index against a plain scan: for random items of every size
// (points, boxes, stretches across the whole extent) and random rectangles
// (some reaching past the extent or wholly outside it, as a view can), a
// query finds exactly the items whose extent meets the rectangle, each
// once, in index order unless asked not to.
import assert from "node:assert/strict";
import {test} from "node:test";
import {SpatialIndex} from "./spatial_index.js";
import {random} from "./testing/random.js";

function scan(boxes, x0, y0, x1, y1) {
  const out = [];
  for (let i = 0; i < boxes.length / 4; i++) {
    const [a, b, c, d] = boxes.subarray(4 * i, 4 * i + 4);
    if (a <= x1 && c >= x0 && b <= y1 && d >= y0) out.push(i);
  }
  return out;
}

const SHAPES = [
  {what: "small boxes", count: 2000, size: 200},
  {what: "points and boxes of every size up to the whole extent", count: 500, size: 0},
  {what: "a few items in a huge extent", count: 8, size: 5e6},
];

test("a query finds exactly the items meeting the rectangle, each once, in index order", () => {
  for (const [k, shape] of SHAPES.entries()) {
    const next = random(11 + k);
    const extent = shape.size === 0 ? 20000 : shape.size * 50;
    const bounds = {x0: -extent / 10, y0: -extent / 10, x1: extent, y1: extent / 2};
    const at = (lo, hi) => lo + next() * (hi - lo);
    const boxes = new Float32Array(4 * shape.count);
    for (let i = 0; i < shape.count; i++) {
      // Every item lies in the bounds the index was given, some from edge
      // to edge.
      const size = Math.min(shape.size || extent * next() ** 4, bounds.y1 - bounds.y0);
      const w = i % 10 === 0 ? 0 : i % 50 === 1 ? bounds.x1 - bounds.x0 : at(0, size);
      const h = i % 7 === 0 ? 0 : at(0, size / (i % 3 === 0 ? 20 : 1));
      const x = at(bounds.x0, bounds.x1 - w);
      const y = at(bounds.y0, bounds.y1 - h);
      boxes.set([x, y, x + w, y + h], 4 * i);
    }
    const index = new SpatialIndex(bounds, boxes);
    const out = new Int32Array(shape.count);
    for (let q = 0; q < 300; q++) {
      const x0 = at(bounds.x0 - extent / 5, bounds.x1);
      const y0 = at(bounds.y0 - extent / 5, bounds.y1);
      const side = q % 5 === 0 ? 0 : extent * next() ** 3;
      const r = [x0, y0, x0 + side, y0 + side * at(0.2, 2)];
      const want = scan(boxes, ...r);
      const n = index.query(...r, out);
      assert.deepEqual(Array.from(out.subarray(0, n)), want, `${shape.what}, query ${q}`);
      const m = index.query(...r, out, false);
      assert.deepEqual(Array.from(out.subarray(0, m)).sort((a, b) => a - b), want, `${shape.what}, unsorted query ${q}`);
    }
  }
});

test("an empty index finds nothing", () => {
  const index = new SpatialIndex({x0: 0, y0: 0, x1: 100, y1: 100}, new Float32Array(0));
  assert.equal(index.query(-1e9, -1e9, 1e9, 1e9, new Int32Array(0)), 0);
});
