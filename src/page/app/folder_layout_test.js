// A folder on its own: its prototypes a level below their parents, the
// links among them, their parents from outside just above their highest
// child, cycles drawn as such, rows wrapped and centred.
import assert from "node:assert/strict";
import {test} from "node:test";
import {layoutFolder} from "./folder_layout.js";
import {naturalOrder} from "./ranking.js";

// In the folder: A, B (A's child), C (B's and OUT's child), D (OUT2's child,
// its own parent too), E <-> F (each other's parent), G (C's child). OUT,
// OUT2 outside; OUT above too (never shown: only direct parents come in).
const NAMES = ["A", "B", "C", "D", "E", "F", "G", "OUT", "OUT2", "ABOVE"];
const PARENTS = {A: [], B: ["A"], C: ["B", "OUT", "B"], D: ["OUT2", "D"], E: ["F"], F: ["E"], G: ["C"], OUT: ["ABOVE"],
  OUT2: [], ABOVE: []};
const at = (n) => NAMES.indexOf(n);
const graph = {
  parents: (i) => PARENTS[NAMES[i]].map(at),
  size: () => ({w: 100, h: 40}),
};
const members = ["A", "B", "C", "D", "E", "F", "G"].map(at);

function lay(rowWidth = 10000) {
  const layout = layoutFolder(graph, members, {rowWidth, compare: naturalOrder(NAMES)});
  const name = (k) => NAMES[layout.items[k].node];
  return {layout, name};
}

test("levels: below the parents, outside parents just above their highest child; rows by their links' places, then name", () => {
  const {layout, name} = lay();
  const rows = new Map();
  layout.items.forEach((it, k) => rows.set(it.level, [...(rows.get(it.level) || []), name(k)]));
  assert.deepEqual([...rows], [
    [0, ["A", "F", "OUT2"]], // the walk from E finds F on its way, and leaves F -> E as the cycle
    [1, ["B", "OUT", "E", "D"]], // under A, F and OUT2; OUT just above C, its only child, beside C's other parent
    [2, ["C"]],
    [3, ["G"]],
  ]);
  assert.deepEqual(layout.items.filter((it) => it.outside).map((it) => NAMES[it.node]), ["OUT2", "OUT"]);
  assert.equal(layout.outside, 2);
  assert.equal(layout.members, 7);
});

test("links: each child to each distinct parent shown, once; a link not going up closes a cycle", () => {
  const {layout, name} = lay();
  const links = layout.links.map((l) => `${name(l.child)}->${name(l.parent)}${l.cycle ? " (cycle)" : ""}`).sort();
  assert.deepEqual(links, ["B->A", "C->B", "C->OUT", "D->D (cycle)", "D->OUT2", "E->F", "F->E (cycle)", "G->C"]);
});

test("rows wrap at the width given, each line a row of its own, centred; levels stack top down", () => {
  const {layout, name} = lay(230); // two boxes a line
  const lines = new Map();
  layout.items.forEach((it, k) => lines.set(it.y, [...(lines.get(it.y) || []), name(k)]));
  // 24 px between the lines of a level, 64 between levels, 40 px boxes.
  assert.deepEqual([...lines], [[0, ["A", "F"]], [64, ["OUT2"]], [168, ["B", "OUT"]], [232, ["D", "E"]], [336, ["C"]],
    [440, ["G"]]]);
  assert.equal(layout.bounds.y1, 480);
  assert.equal(layout.bounds.x0, -layout.bounds.x1, "centred");
  for (const a of layout.items) {
    assert.ok(a.x >= layout.bounds.x0 && a.x + a.w <= layout.bounds.x1);
    for (const b of layout.items) {
      if (a !== b && a.y === b.y) assert.ok(a.x + a.w + 20 <= b.x || b.x + b.w + 20 <= a.x, "20 px apart");
    }
  }
  // E's link to F passes OUT2's line and that of B and OUT, in a gap of each.
  const link = layout.links.find((l) => name(l.child) === "E" && name(l.parent) === "F");
  const bends = link.points.slice(1, -1).flat();
  assert.deepEqual([bends[1], bends[3], bends[5], bends[7]], [208, 168, 104, 64]);
});

test("a link up more than a level passes each row between through a gap of its own", () => {
  // H under A (the top) and G (three levels down): its link to A passes the
  // rows of B, C and G.
  const names = [...NAMES, "H"];
  const parents = {...PARENTS, H: ["A", "G"]};
  const g = {parents: (i) => parents[names[i]].map((n) => names.indexOf(n)), size: () => ({w: 100, h: 40})};
  const layout = layoutFolder(g, [...members, names.indexOf("H")], {rowWidth: 10000, compare: naturalOrder(names)});
  const item = (n) => layout.items.findIndex((it) => names[it.node] === n);
  const link = layout.links.find((l) => l.child === item("H") && l.parent === item("A"));
  const bends = link.points.slice(1, -1).flat();
  assert.equal(bends.length, 4 * 3, "two points a row passed, three rows");
  const a = layout.items[item("A")];
  for (let k = 0; k < bends.length; k += 4) {
    const [x, bottom, x2, top] = bends.slice(k, k + 4);
    assert.equal(x, x2, "straight up through the row");
    assert.ok(top < bottom && bottom < layout.items[item("H")].y && top > a.y + a.h);
    for (const it of layout.items) {
      const across = it.y < bottom && it.y + it.h > top;
      assert.ok(!across || x < it.x || x > it.x + it.w, `the bend at ${x} clears ${names[it.node]}`);
    }
  }
  const direct = layout.links.find((l) => l.child === item("H") && l.parent === item("G"));
  assert.equal(direct.points.length, 2, "a link to the level above has no bend");
});
