// The extents the indexes hold: a box's, and the runs of a route's
// stretches (each stretch in one run, a run of one arrow, at most 16
// stretches and, beyond one, at most 600 px each way), each holding its
// stretches with the reach of their heads.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {boxExtents, chunkExtents} from "./extents.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";
import {wholeView} from "./stretch_view.js";

// Arrows whose routes zigzag by 3 px (runs of 16), step right by 250 px
// (runs of two: three would be wider than 600 px), zigzag by 5,000 px (a
// run a stretch); each ends in a long head.
function routed() {
  const zigzag = (n, dx, dy) => Array.from({length: n}, (_, j) => [j % 2 ? dx : -dx, dy]);
  return new Diagram(dataBlock([
    {name: "ROOT", x: 0, y: 0},
    {name: "A", x: 0, y: 9000, arrows: [arrowRecord(0, {route: zigzag(40, 3, -3)})]},
    {name: "B", x: 900, y: 9000, arrows: [arrowRecord(0, {route: Array(9).fill([250, -10])}), arrowRecord(0)]},
    {name: "C", x: 1800, y: 9000, arrows: [arrowRecord(0, {route: zigzag(3, 5000, -1000)})]},
  ]));
}

test("every stretch is in one run of its arrow, within the bounds of a run", () => {
  const d = routed();
  const {first, extents} = chunkExtents(d);
  assert.equal(first[0], 0);
  assert.equal(first[first.length - 1], d.segmentCount);
  const sizes = [];
  for (let c = 0; c + 1 < first.length; c++) {
    const [x0, y0, x1, y1] = extents.subarray(4 * c, 4 * c + 4);
    const count = first[c + 1] - first[c];
    sizes.push(count);
    assert.ok(count >= 1 && count <= 16, `run ${c}: ${count} stretches`);
    if (count > 1) assert.ok(x1 - x0 <= 600 && y1 - y0 <= 600, `run ${c}: ${x1 - x0} x ${y1 - y0}`);
    for (let s = first[c]; s < first[c + 1]; s++) {
      assert.equal(d.segArrow[s], d.segArrow[first[c]], `run ${c} holds one arrow`);
      const pad = d.segHead[s] ? 16 : 1;
      const [ax, ay, bx, by] = wholeView(d).seg.subarray(4 * s, 4 * s + 4);
      assert.ok(Math.min(ax, bx) - pad >= x0 && Math.max(ax, bx) + pad <= x1, `stretch ${s} in run ${c}, x`);
      assert.ok(Math.min(ay, by) - pad >= y0 && Math.max(ay, by) + pad <= y1, `stretch ${s} in run ${c}, y`);
    }
  }
  // A's 40 stretches in runs of 16, then its head; B's first arrow in runs
  // of two, then its head; its second arrow; C's four stretches.
  assert.deepEqual(sizes, [16, 16, 8, 1, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1]);
});

test("a box's extent is its frame, the stroke's pixel included", () => {
  const d = new Diagram(dataBlock([{name: "A", x: 10, y: 20, w: 70, h: 36}, {name: "B", x: -5, y: 0, w: 0, h: 12}]));
  assert.deepEqual(Array.from(boxExtents(d)), [9, 19, 81, 57, -6, -1, -4, 13]);
});

test("a run's extent, in single precision, still holds its stretches far from the origin", () => {
  const far = 8_989_607.5; // a packed strip of 100,000 boxes is about as wide
  const d = new Diagram(dataBlock([
    {name: "ROOT", x: far, y: 0, w: 7},
    {name: "A", x: far + 0.5, y: 900, w: 7, arrows: [arrowRecord(0, {route: [[3, -300], [-2, -300]]})]},
    {name: "B", x: -far, y: 900, w: 21, arrows: [arrowRecord(2, {route: [[1, -300]]})]},
  ]));
  const {first, extents} = chunkExtents(d);
  for (let c = 0; c + 1 < first.length; c++) {
    for (let s = first[c]; s < first[c + 1]; s++) {
      const [ax, ay, bx, by] = wholeView(d).seg.subarray(4 * s, 4 * s + 4);
      const pad = d.segHead[s] ? 16 : 1;
      assert.ok(Math.min(ax, bx) - pad >= extents[4 * c] && Math.max(ax, bx) + pad <= extents[4 * c + 2], `x of ${s}`);
      assert.ok(Math.min(ay, by) - pad >= extents[4 * c + 1] && Math.max(ay, by) + pad <= extents[4 * c + 3], `y of ${s}`);
    }
  }
});
