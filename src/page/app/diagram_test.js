// The data block read back: the arrows' records decoded into stretches
// (copies in the low bits, zero-length stretches dropped, a bad parent
// index), the relations they give, the texts as drawn, the paths, the
// look-up by name and the drawing's extent.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {arrowRecord, dataBlock, hierarchyBlock} from "./testing/data_block.js";
import {wholeView} from "./stretch_view.js";

// Box 0 at (0, 0), 70 x 36; box 1 at (100, 200), 71 x 48, whose arrow
// starts at (100 + 71 div 2, 200) = (135, 200) and aims at box 0's bottom
// middle (35, 36).
const PARENT = {name: "P", x: 0, y: 0, w: 70, h: 36};
const child = (record) => ({name: "C", x: 100, y: 200, w: 71, h: 48, arrows: [record]});

// [x1, y1, x2, y2, head] of each stretch.
function stretches(d) {
  const out = [];
  const {seg} = wholeView(d);
  for (let s = 0; s < d.segmentCount; s++) out.push([...seg.subarray(4 * s, 4 * s + 4), d.segHead[s]]);
  return out;
}

test("each arrow record decodes into the stretches the SVG draws, its head last", () => {
  const cases = [
    {what: "no stored point: one stretch to the head's end", record: arrowRecord(0, {head: [0.5, -0.25]}),
      want: [[135, 200, 35.5, 35.75, 1]]},
    {what: "stored points as offsets from the point before, the copies of each in the two low bits",
      record: arrowRecord(0, {start: 2, route: [[0, -20, 1], [-100, 0, 3]]}),
      want: [[135, 200, 135, 180, 0], [135, 180, 35, 180, 0], [35, 180, 35, 36, 1]]},
    {what: "a negative offset with copies (e = 4 dy + r, dy = -3)", record: [0, 4, 5, -9, 0, 0],
      want: [[135, 200, 140, 197, 0], [140, 197, 35, 36, 1]]},
    {what: "a stored point of offset (0, 0), which goes on with a run of copies, draws nothing",
      record: arrowRecord(0, {route: [[0, -20, 3], [0, 0, 2], [-100, 0]]}),
      want: [[135, 200, 135, 180, 0], [135, 180, 35, 180, 0], [35, 180, 35, 36, 1]]},
    {what: "a parent index that names no box: the arrow goes to the box itself", record: arrowRecord(7),
      want: [[135, 200, 135.5, 248, 1]]},
  ];
  for (const {what, record, want} of cases) {
    const d = new Diagram(dataBlock([PARENT, child(record)]));
    assert.deepEqual(stretches(d), want, what);
    assert.equal(d.arrowCount, 1, what);
    assert.deepEqual([...d.segArrow], want.map(() => 0), what);
  }
});

test("records cut short end the arrows without failing", () => {
  const data = dataBlock([PARENT, child(arrowRecord(0, {route: [[0, -20]]}))]);
  data.boxes[11] = 3; // box 1 says it sends three arrows; the block holds one
  const d = new Diagram(data);
  assert.equal(d.arrowCount, 1);
  assert.deepEqual([...d.firstArrow], [0, 0, 1]);
  data.arrows.length = 1; // and then not even one whole record
  assert.doesNotThrow(() => new Diagram(data));
});

test("parents come in arrow order and children in box order, repeats and self-parents kept", () => {
  const d = new Diagram(hierarchyBlock({
    A: [], B: ["A"], C: ["A", "B", "A"], S: ["S", "A"],
  }));
  const table = [
    ["A", [], [1, 2, 2, 3]],
    ["B", [0], [2]],
    ["C", [0, 1, 0], []],
    ["S", [3, 0], [3]],
  ];
  for (const [name, parents, children] of table) {
    const i = d.indexOfName(name);
    assert.deepEqual(d.parentsOf(i), parents, `${name}'s parents`);
    assert.deepEqual(d.childrenOf(i), children, `${name}'s children`);
  }
});

test("the texts, the paths and the look-up by name read the block as the SVG shows it", () => {
  const d = new Diagram(dataBlock([
    {name: "  TWO\t\tWORDS \r", attributes: "+ a : INTEGER\n\n+  b", methods: "", dir: 1, file: "two.li"},
    {name: "ROOT", dir: -1, file: "root.li"},
    {name: "ROOT", dir: 9, file: "again.li"},
    {name: "", dir: 0, file: "empty.li"},
  ], {dirs: ["src", "src/sub"]}));
  assert.deepEqual(d.boxLines(0), {names: ["TWO WORDS"], attributes: ["+ a : INTEGER", "", "+ b"], methods: []});
  assert.deepEqual(d.boxLines(3).names, []);
  assert.deepEqual([0, 1, 2, 3].map((i) => d.path(i)), ["src/sub/two.li", "root.li", "again.li", "src/empty.li"]);
  assert.deepEqual(["ROOT", "", "  TWO\t\tWORDS \r", "TWO WORDS", "root"].map((n) => d.indexOfName(n)),
    [1, 3, 0, -1, -1]);
});

test("the drawing's extent holds the boxes, the arrows and the SVG's own size, with a margin", () => {
  const cases = [
    {what: "the SVG's size", width: 500, height: 400, boxes: [PARENT], want: {x0: -20, y0: -20, x1: 520, y1: 420}},
    {what: "a box past it", width: 10, height: 10, boxes: [{name: "A", x: 30, y: 40, w: 70, h: 24}],
      want: {x0: -20, y0: -20, x1: 120, y1: 84}},
    {what: "a route left of and above every box", width: 10, height: 10,
      boxes: [PARENT, child(arrowRecord(0, {route: [[-300, -400]]}))], want: {x0: -185, y0: -220, x1: 191, y1: 268}},
  ];
  for (const {what, width, height, boxes, want} of cases) {
    assert.deepEqual(new Diagram(dataBlock(boxes, {width, height})).bounds(), want, what);
  }
});
