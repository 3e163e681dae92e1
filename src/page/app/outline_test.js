// The hierarchy outline's model: the roots by how much lies below them
// (natural order on ties), the isolated prototypes gathered in one row, the
// children by name, the counts, the first paths; with filters, the hidden
// prototypes out and their children under the next shown parent.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {FilteredGraph} from "./filtered_graph.js";
import {ISOLATED_ROW, Outline} from "./outline.js";
import {hierarchyBlock} from "./testing/data_block.js";

// BIG has four below it, WRITER_95 and WRITER_918 two each, SMALL one; LONE
// and SELF have no relative (SELF is its own parent); X and Y are each
// other's parent, which no root leads to.
const d = new Diagram(hierarchyBlock({
  WRITER_918: [], LONE: [], SMALL: [], BIG: [], WRITER_95: [], SELF: ["SELF"],
  B_10: ["BIG"], B_9: ["BIG"], B_C: ["B_10", "B_9"], B_D: ["B_C"], S_1: ["SMALL"],
  W95_A: ["WRITER_95"], W95_B: ["W95_A"], W918_A: ["WRITER_918"], W918_B: ["WRITER_918"],
  X: ["Y"], Y: ["X"],
}));
const at = (name) => d.indexOfName(name);
const outline = (hidden = null) => new Outline(d, new FilteredGraph(d, hidden), () => {});
const rows = (o, list) => list.map((r) => `${r.key === ISOLATED_ROW ? "*" : ""}${o.label(r.key)} ${o.count(r.key)}`.trim());

test("roots: the most below first, then natural order; the isolated ones in one row at the end", () => {
  const o = outline();
  assert.deepEqual(rows(o, o.roots()), ["BIG 4", "WRITER_95 2", "WRITER_918 2", "SMALL 1", "X 1",
    "*2 without relatives"]);
  assert.equal(o.isGroup(ISOLATED_ROW), true);
  assert.equal(o.isGroup(at("BIG")), false);
  assert.deepEqual(rows(o, o.kids({key: ISOLATED_ROW}, () => false)), ["LONE 0", "SELF 0"]);
  assert.deepEqual(o.kids({key: ISOLATED_ROW}, () => false).map((r) => r.leaf), [true, true]);
  assert.equal(o.topRoot(), at("BIG"));
});

test("children in natural order; the first path of an isolated prototype goes through its row", () => {
  const o = outline();
  assert.deepEqual(rows(o, o.kids({key: at("BIG")}, () => false)), ["B_9 2", "B_10 2"]);
  assert.deepEqual(o.firstPath(at("B_D")).map((i) => d.names[i]), ["BIG", "B_9", "B_C", "B_D"]);
  assert.deepEqual(o.firstPath(at("SELF")), [ISOLATED_ROW, at("SELF")]);
});

test("with filters: no row for a hidden prototype, its children under the next shown parent, counts of shown ones", () => {
  const hidden = new Uint8Array(d.count);
  for (const n of ["B_9", "B_10", "W95_A", "LONE"]) hidden[at(n)] = 1;
  const o = outline(hidden);
  assert.deepEqual(rows(o, o.roots()), ["BIG 2", "WRITER_918 2", "SMALL 1", "WRITER_95 1", "X 1",
    "*1 without relatives"]);
  assert.deepEqual(rows(o, o.kids({key: at("BIG")}, () => false)), ["B_C 1"]);
  assert.deepEqual(rows(o, o.kids({key: at("WRITER_95")}, () => false)), ["W95_B 0"]);
  assert.deepEqual(o.firstPath(at("B_D")).map((i) => d.names[i]), ["BIG", "B_C", "B_D"]);
});

test("with every root hidden, their children are the roots", () => {
  const hidden = new Uint8Array(d.count);
  for (const n of ["BIG", "SMALL", "WRITER_95", "WRITER_918"]) hidden[at(n)] = 1;
  const o = outline(hidden);
  assert.deepEqual(rows(o, o.roots()), ["B_9 2", "B_10 2", "W95_A 1", "X 1", "S_1 0", "W918_A 0", "W918_B 0",
    "*2 without relatives"]);
});
