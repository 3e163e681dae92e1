// Walking the hierarchy from a prototype: its first parent, its first
// child other than itself, its previous and next sibling among its first
// parent's children.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {hierarchyBlock} from "./testing/data_block.js";
import {walkTo} from "./walk.js";

// B and C have A as their first parent; C names A twice and is also B's
// child; D is its own parent and then B's; L is alone.
const d = new Diagram(hierarchyBlock({
  A: [], B: ["A"], C: ["A", "B", "A"], D: ["D", "B"], E: ["A"], L: [],
}));

test("each walk from each prototype", () => {
  const table = [
    // from, parent, child, previous, next
    ["A", null, "B", null, null],
    ["B", "A", "C", null, "C"],
    ["C", "A", null, "B", "E"],
    ["D", "B", null, "C", null],
    ["E", "A", null, "C", null],
    ["L", null, null, null, null],
  ];
  const name = (i) => (i < 0 ? null : d.names[i]);
  for (const [from, ...want] of table) {
    const i = d.indexOfName(from);
    const got = ["parent", "child", "previous", "next"].map((where) => name(walkTo(d, i, where)));
    assert.deepEqual(got, want, from);
  }
});

test("with nothing selected, every walk leads nowhere", () => {
  for (const where of ["parent", "child", "previous", "next"]) assert.equal(walkTo(d, -1, where), -1, where);
});
