// The family view's layout rules on small hierarchies: who is in the
// family, each one's level (the longest path from the focus), the order
// and wrapping of a level's rows, the gaps, the links and the cycles they
// close, the bundles; and a folder laid out on its own. (fuzz/family_layout_fuzz.mjs checks the layout's
// invariants on random hierarchies.)
import assert from "node:assert/strict";
import {test} from "node:test";
import {familyArea, familyMembers, layoutFamily, layoutFolder} from "./family_layout.js";
import {naturalOrder} from "./ranking.js";
import {throughBox} from "./testing/through_box.js";

// parents[i]: node i's parents (repeats and i itself allowed); every box
// 80 x 30 unless sizes says otherwise.
function graphOf(parents, sizes = []) {
  const children = parents.map(() => []);
  parents.forEach((ps, i) => ps.forEach((p) => children[p].push(i)));
  return {parents: (i) => parents[i], children: (i) => children[i], size: (i) => sizes[i] ?? {w: 80, h: 30}};
}

const OPTIONS = {up: Infinity, down: 1, rowWidth: 1700, bundleAt: 24, expanded: new Set(),
  bundleSize: (count) => ({w: 50 + count, h: 30})};

// Each item as [node (or "+N" for a bundle of N, "-N" for an opened group's
// heading), level, y]; the rows as the nodes left to right at each y; each
// link as [child item, parent item, "cycle" or "", its number of points].
function shape(result) {
  const label = new Map([...result.bundles.map((b) => [b.item, `+${b.count}`]),
    ...result.opened.map((o) => [o.item, `-${o.count}`])]);
  const name = (k) => label.get(k) ?? result.items[k].node;
  const rows = new Map();
  result.items.forEach((it, k) => rows.set(it.y, [...(rows.get(it.y) ?? []), k]));
  return {
    items: result.items.map((it, k) => [name(k), it.level, it.y]),
    rows: [...rows.keys()].sort((a, b) => a - b).map((y) => rows.get(y).sort((a, b) => result.items[a].x -
      result.items[b].x).map(name)),
    links: result.links.map((l) => [l.child, l.parent, l.cycle ? "cycle" : "", l.points.length]),
  };
}

// Rows 64 px apart between levels (30 px boxes: y = 0, 94, 188, ...), 40
// between the rows a level wraps into.
const CASES = [
  {
    what: "the ancestors, then the children; a sibling and a child's other parent are not in the family",
    // 0 is the root; 1 and 2 its children; 3 the child of both.
    parents: [[], [0], [0], [1, 2]], focus: 1, options: {},
    items: [[1, 0, 94], [0, -1, 0], [3, 1, 188]], rows: [[0], [1], [3]],
    links: [[0, 1, "", 2], [2, 0, "", 2]],
  },
  {
    what: "a level is the longest path from the focus: a link spanning two levels passes the level between",
    parents: [[], [0], [0, 1]], focus: 0, options: {down: 2},
    items: [[0, 0, 0], [1, 1, 94], [2, 2, 188]], rows: [[0], [1], [2]],
    links: [[1, 0, "", 2], [2, 0, "", 4], [2, 1, "", 2]],
  },
  {
    what: "a link whose parent is not above its child closes a cycle, from the child's bottom; a self-parent loops",
    parents: [[1], [0, 1]], focus: 0, options: {down: 3},
    items: [[0, 0, 94], [1, -1, 0]], rows: [[1], [0]],
    links: [[0, 1, "", 2], [1, 0, "cycle", 2], [1, 1, "cycle", 4]],
  },
  {
    what: "a parent's children together, under it, in the order that crosses fewest links",
    // F = 0 with children A = 1 and B = 2; B1 = 3 under B, A1 = 4 and A2 = 5 under A.
    parents: [[], [0], [0], [2], [1], [1]], focus: 0, options: {down: 2},
    items: [[0, 0, 0], [1, 1, 94], [2, 1, 94], [3, 2, 188], [4, 2, 188], [5, 2, 188]], rows: [[0], [1, 2], [4, 5, 3]],
    links: [[1, 0, "", 2], [2, 0, "", 2], [3, 2, "", 2], [4, 1, "", 2], [5, 1, "", 2]],
  },
  {
    what: "a level wider than the row width wraps into rows 40 px apart; links to a lower row pass the rows above " +
      "and, where two or more leave their trunk for one row, leave it from a point 16 px under the row above, " +
      "40 over theirs",
    parents: [[], [0], [0], [0], [0], [0]], focus: 0, options: {rowWidth: 250},
    sizes: [undefined, ...Array(5).fill({w: 100, h: 30})],
    items: [[0, 0, 0], [1, 1, 94], [2, 1, 94], [3, 1, 180], [4, 1, 180], [5, 1, 250]],
    rows: [[0], [1, 2], [3, 4], [5]],
    links: [[1, 0, "", 2], [2, 0, "", 2], [3, 0, "", 3], [4, 0, "", 3], [5, 0, "", 2]],
  },
  {
    what: "up and down bound the levels of parents and of children",
    // A chain 0 <- 1 <- 2 <- 3 <- 4.
    parents: [[], [0], [1], [2], [3]], focus: 2, options: {up: 1, down: 0},
    items: [[2, 0, 94], [1, -1, 0]], rows: [[1], [2]],
    links: [[0, 1, "", 2]],
  },
];

test("each case's items, rows and links", () => {
  for (const c of CASES) {
    const result = layoutFamily(graphOf(c.parents, c.sizes), c.focus, {...OPTIONS, ...c.options});
    assert.deepEqual(shape(result), {items: c.items, rows: c.rows, links: c.links}, c.what);
  }
});

test("a parent shows its first children and bundles the rest, with what only they lead to; opened, it shows all", () => {
  // 0 has 30 children, 1 to 30; 31 is the child of 30 only, 32 of 1 and 30.
  const parents = [[], ...Array.from({length: 30}, () => [0]), [30], [1, 30]];
  const graph = graphOf(parents);
  const closed = layoutFamily(graph, 0, {...OPTIONS, down: Infinity});
  const bundle = closed.items.findIndex((it) => it.node < 0);
  assert.deepEqual(closed.bundles, [{parent: 0, count: 7, item: bundle}], "six children and 31 bundled");
  assert.equal(closed.items.filter((it) => it.node >= 0).length, 1 + 24 + 1, "the focus, 24 children and 32");
  assert.equal(closed.members, 33);
  const open = layoutFamily(graph, 0, {...OPTIONS, down: Infinity, expanded: new Set([0])});
  assert.deepEqual(open.bundles, []);
  const heading = open.items.findIndex((it) => it.heading >= 0);
  assert.deepEqual(open.opened, [{parent: 0, count: 6, item: heading, members: [25, 26, 27, 28, 29, 30]}],
    "a heading for the six shown beyond the bound");
  assert.equal(open.items.length, 34, "33 boxes and the heading");
  assert.equal(open.items[heading].level, 1);
  assert.ok(open.links.every((l) => l.child !== heading && l.parent !== heading), "no link drawn to the heading");
});

test("the family's members and how many levels each way hold one", () => {
  // A chain 0 <- 1 <- 2 <- 3 with 4 under 3 and 5 under 4; 2 also under 5 (a cycle through the focus).
  const graph = graphOf([[], [0], [1, 5], [2], [3], [4]]);
  const table = [
    [2, Infinity, Infinity, {up: 3, down: 0}, 6], // 3, 4 and 5 are ancestors too, on the cycle
    [3, Infinity, Infinity, {up: 3, down: 0}, 6],
    [0, 0, Infinity, {up: 0, down: 5}, 6],
    [0, 0, 2, {up: 0, down: 2}, 3],
    [1, 1, 1, {up: 1, down: 1}, 3],
  ];
  for (const [focus, up, down, reached, size] of table) {
    const m = familyMembers(graph, focus, up, down);
    assert.deepEqual(m.reached, reached, `focus ${focus}, up ${up}, down ${down}`);
    assert.equal(m.member.size, size, `focus ${focus}, up ${up}, down ${down}`);
  }
});

test("the rows a wide level wraps into stay within the row width, whatever their boxes' widths", () => {
  // A root over twelve children, narrow and very wide by turns, and a
  // grandchild under each wide one: rows placed under their parents' links
  // must not drift apart.
  const widths = [40, 400, 60, 330, 40, 250, 90, 420, 40, 40, 300, 70];
  const parents = [[], ...widths.map(() => [0]), ...[2, 4, 6, 8].map((p) => [p])];
  const sizes = [{w: 120, h: 30}, ...widths.map((w) => ({w, h: 30}))];
  for (const rowWidth of [450, 600, 900]) {
    const result = layoutFamily(graphOf(parents, sizes), 0, {...OPTIONS, down: 2, rowWidth});
    const x0 = Math.min(...result.items.map((it) => it.x));
    const x1 = Math.max(...result.items.map((it) => it.x + it.w));
    assert.ok(x1 - x0 <= rowWidth, `boxes ${x1 - x0} px wide at rows of ${rowWidth}`);
    const b = result.bounds;
    assert.ok(b.x1 - b.x0 <= rowWidth + 20, `links ${b.x1 - b.x0} px wide at rows of ${rowWidth}`);
    assert.ok(new Set(result.items.map((it) => it.y)).size > 3, "the children wrap");
  }
});

test("familyArea is the area of the items layoutFamily draws, bundles and headings included, with no layout", () => {
  // 0 has 30 children of their own widths; 31 under 30.
  const parents = [[], ...Array.from({length: 30}, () => [0]), [30]];
  const sizes = parents.map((p, i) => ({w: 40 + 3 * i, h: 20 + (i % 4)}));
  for (const expanded of [new Set(), new Set([0])]) {
    const options = {...OPTIONS, down: Infinity, expanded};
    const drawn = layoutFamily(graphOf(parents, sizes), 0, options).items.reduce((sum, it) => sum + it.w * it.h, 0);
    assert.equal(familyArea(graphOf(parents, sizes), 0, options), drawn, expanded.size ? "opened" : "bundled");
  }
});

// A folder on its own. In the folder: A, B (A's child), C (B's and OUT's
// child), D (OUT2's child, its own parent too), E <-> F (each other's
// parent), G (C's child), H (A's and G's child, when in). OUT, OUT2 outside;
// ABOVE above OUT (never shown: only direct parents come in).
const FOLDER_NAMES = ["A", "B", "C", "D", "E", "F", "G", "OUT", "OUT2", "ABOVE", "H"];
const FOLDER_PARENTS = {A: [], B: ["A"], C: ["B", "OUT", "B"], D: ["OUT2", "D"], E: ["F"], F: ["E"], G: ["C"],
  OUT: ["ABOVE"], OUT2: [], ABOVE: [], H: ["A", "G"]};

function layFolder(members, rowWidth = 10000) {
  const at = (n) => FOLDER_NAMES.indexOf(n);
  const graph = {parents: (i) => FOLDER_PARENTS[FOLDER_NAMES[i]].map(at), size: () => ({w: 100, h: 40})};
  const layout = layoutFolder(graph, members.map(at), {rowWidth, compare: naturalOrder(FOLDER_NAMES)});
  return {layout, name: (k) => FOLDER_NAMES[layout.items[k].node]};
}
const FOLDER = ["A", "B", "C", "D", "E", "F", "G"];

// What a reader must be able to trust of a folder's drawing: boxes apart
// and within the bounds, each parent above its child, and no link over a
// box that is not one of its ends, its ends on its two boxes.
function assertReadable(layout, name) {
  const {items, links, bounds} = layout;
  for (const a of items) {
    assert.ok(a.x >= bounds.x0 - 1e-6 && a.x + a.w <= bounds.x1 + 1e-6 && a.y >= bounds.y0 && a.y + a.h <= bounds.y1);
    for (const b of items) {
      if (a !== b && a.y === b.y) assert.ok(a.x + a.w + 20 <= b.x + 1e-6 || b.x + b.w + 20 <= a.x + 1e-6, "20 px apart");
    }
  }
  const on = ([x, y], b) => x >= b.x - 1e-6 && x <= b.x + b.w + 1e-6 && (Math.abs(y - b.y) < 1e-6 || Math.abs(y - b.y - b.h) < 1e-6);
  for (const l of links) {
    const [c, p] = [items[l.child], items[l.parent]];
    const what = `${name(l.child)}->${name(l.parent)}`;
    if (!l.cycle) assert.ok(p.y + p.h < c.y, `${what}: the parent above`);
    assert.ok(on(l.points[0], c) && on(l.points.at(-1), p), `${what}: its ends on its boxes`);
    items.forEach((b, k) => {
      if (k === l.child || k === l.parent) return;
      for (let j = 0; j + 1 < l.points.length; j++) {
        assert.ok(!throughBox(l.points[j], l.points[j + 1], b, 1), `${what} passes over ${name(k)}`);
      }
    });
  }
}

test("a folder: each prototype below its parents, the parents from outside a level above their highest child", () => {
  const {layout, name} = layFolder(FOLDER);
  const levels = new Map();
  layout.items.forEach((it, k) => levels.set(it.level, [...(levels.get(it.level) ?? []), name(k)].sort()));
  assert.deepEqual([...levels].sort((a, b) => a[0] - b[0]), [
    [0, ["A", "F", "OUT2"]], // the walk from E finds F on its way, and leaves F -> E as the cycle
    [1, ["B", "D", "E", "OUT"]], // OUT just above C, its only child, beside C's other parent
    [2, ["C"]],
    [3, ["G"]],
  ]);
  assert.deepEqual(layout.items.map((it, k) => [name(k), it.outside]).filter(([, o]) => o).map(([n]) => n),
    ["OUT", "OUT2"], "after the folder's own");
  assert.equal(layout.outside, 2);
  assert.equal(layout.members, 7);
  assert.deepEqual([layout.bundles, layout.opened], [[], []]);
});

test("a folder's links: each child to each distinct parent shown, once; a link not going up closes a cycle", () => {
  const {layout, name} = layFolder(FOLDER);
  const links = layout.links.map((l) => `${name(l.child)}->${name(l.parent)}${l.cycle ? " (cycle)" : ""}`).sort();
  assert.deepEqual(links, ["B->A", "C->B", "C->OUT", "D->D (cycle)", "D->OUT2", "E->F", "F->E (cycle)", "G->C"]);
});

test("a folder's drawing, its rows wrapped or not: boxes apart, parents above, no link over a box not its own", () => {
  for (const rowWidth of [10000, 230]) {
    const {layout, name} = layFolder(FOLDER, rowWidth);
    assertReadable(layout, name);
    const rows = new Set(layout.items.map((it) => it.y));
    assert.equal(rows.size, rowWidth === 230 ? 6 : 4, `rows at ${rowWidth}`);
  }
});

test("a folder's link up more than a level passes each level between in a gap; a link a level up is straight", () => {
  // H under A (the top) and G (three levels down): its link to A passes the
  // levels of B, C and G.
  const {layout, name} = layFolder([...FOLDER, "H"]);
  assertReadable(layout, name);
  const link = (c, p) => layout.links.find((l) => name(l.child) === c && name(l.parent) === p);
  // Down from A's bottom beside the boxes of B's, C's and G's levels, a
  // bend at either end of the run.
  const long = link("H", "A").points;
  const [a, h] = [layout.items.find((it) => FOLDER_NAMES[it.node] === "A"), layout.items.find((it) => FOLDER_NAMES[it.node] === "H")];
  assert.ok(long.length >= 4, "bends where it leaves and meets the levels between");
  assert.ok(long.slice(1, -1).every(([, y]) => y > a.y + a.h && y < h.y), "its bends between its ends' levels");
  assert.equal(link("H", "G").points.length, 2, "straight");
});
