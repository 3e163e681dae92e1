// The family view's layout rules on small hierarchies: who is in the
// family, each one's level (the longest path from the focus), the order
// and wrapping of a level's rows, the gaps, the links and the cycles they
// close, the bundles. (fuzz/family_layout_fuzz.mjs checks the layout's
// invariants on random hierarchies.)
import assert from "node:assert/strict";
import {test} from "node:test";
import {familyMembers, layoutFamily} from "./family_layout.js";

// parents[i]: node i's parents (repeats and i itself allowed); every box
// 80 x 30 unless sizes says otherwise.
function graphOf(parents, sizes = []) {
  const children = parents.map(() => []);
  parents.forEach((ps, i) => ps.forEach((p) => children[p].push(i)));
  return {parents: (i) => parents[i], children: (i) => children[i], size: (i) => sizes[i] ?? {w: 80, h: 30}};
}

const OPTIONS = {up: Infinity, down: 1, rowWidth: 1700, bundleAt: 24, expanded: new Set(),
  bundleSize: (count) => ({w: 50 + count, h: 30})};

// Each item as [node (or "+N" for a bundle of N), level, x, y]; each link
// as [child item, parent item, "cycle" or ""].
function shape(result) {
  const bundleCount = new Map(result.bundles.map((b) => [b.item, b.count]));
  return {
    items: result.items.map((it, k) => [it.node >= 0 ? it.node : `+${bundleCount.get(k)}`, it.level, it.x, it.y]),
    links: result.links.map((l) => [l.child, l.parent, l.cycle ? "cycle" : ""]),
  };
}

// Rows 64 px apart between levels (30 px boxes: y = 0, 94, 188, ...).
const CASES = [
  {
    what: "the ancestors, then the children; a sibling and a child's other parent are not in the family",
    // 0 is the root; 1 and 2 its children; 3 the child of both.
    parents: [[], [0], [0], [1, 2]], focus: 1, options: {},
    items: [[1, 0, -40, 94], [0, -1, -40, 0], [3, 1, -40, 188]],
    links: [[0, 1, ""], [2, 0, ""]],
  },
  {
    what: "a level is the longest path from the focus: a link may span two levels",
    parents: [[], [0], [0, 1]], focus: 0, options: {down: 2},
    items: [[0, 0, -40, 0], [1, 1, -40, 94], [2, 2, -40, 188]],
    links: [[1, 0, ""], [2, 0, ""], [2, 1, ""]],
  },
  {
    what: "a link whose parent is not above its child closes a cycle; a self-parent is one",
    parents: [[1], [0, 1]], focus: 0, options: {down: 3},
    items: [[0, 0, -40, 94], [1, -1, -40, 0]],
    links: [[0, 1, ""], [1, 0, "cycle"], [1, 1, "cycle"]],
  },
  {
    what: "a level's boxes follow the order in which the level above reaches them, a parent's children together",
    // F = 0 with children A = 1 and B = 2; B1 = 3 under B, A1 = 4 and A2 = 5 under A.
    parents: [[], [0], [0], [2], [1], [1]], focus: 0, options: {down: 2},
    items: [[0, 0, -40, 0], [1, 1, -90, 94], [2, 1, 10, 94], [3, 2, 60, 188], [4, 2, -140, 188], [5, 2, -40, 188]],
    links: [[1, 0, ""], [2, 0, ""], [3, 2, ""], [4, 1, ""], [5, 1, ""]],
  },
  {
    what: "a level wider than the row width wraps into rows 24 px apart, each centred, boxes 20 px apart",
    parents: [[], [0], [0], [0], [0], [0]], focus: 0, options: {rowWidth: 250},
    sizes: [undefined, ...Array(5).fill({w: 100, h: 30})],
    items: [[0, 0, -40, 0], [1, 1, -110, 94], [2, 1, 10, 94], [3, 1, -110, 148], [4, 1, 10, 148], [5, 1, -50, 202]],
    links: [[1, 0, ""], [2, 0, ""], [3, 0, ""], [4, 0, ""], [5, 0, ""]],
  },
  {
    what: "up and down bound the levels of parents and of children",
    // A chain 0 <- 1 <- 2 <- 3 <- 4.
    parents: [[], [0], [1], [2], [3]], focus: 2, options: {up: 1, down: 0},
    items: [[2, 0, -40, 94], [1, -1, -40, 0]],
    links: [[0, 1, ""]],
  },
];

test("each case's items, places and links", () => {
  for (const c of CASES) {
    const result = layoutFamily(graphOf(c.parents, c.sizes), c.focus, {...OPTIONS, ...c.options});
    assert.deepEqual(shape(result), {items: c.items, links: c.links}, c.what);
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
  assert.equal(open.items.length, 33);
  const row = open.items.filter((it) => it.level === 2).sort((a, b) => a.x - b.x).map((it) => it.node);
  assert.deepEqual(row, [32, 31], "32 first, as 1 comes before 30");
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
