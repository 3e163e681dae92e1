#!/usr/bin/env node
// Fuzzes the page's family layout (src/page/app/family_layout.js, imported
// as the page's modules import it) on random models: cycles, self-parents,
// duplicate parents, wide fans, long chains, any focus, depths, row width,
// bundle bound and expanded bundles. For each
// layout it checks that no two boxes overlap, that every link joins two
// drawn items and that every link between two drawn prototypes is drawn
// once, that a parent is above its child unless the link is marked as
// closing a cycle, that every member of the family is drawn or counted in a
// bundle, exactly once, that every link's first point lies on its child's
// box and its last on its parent's, that no stretch of a link passes
// over a box that is not one of its two ends, and that the stretches a link
// leaves to another along the same trunk (outside its own part) lie along
// what the links draw. Then the extreme shapes (10,000 ancestors in a
// chain or in a ring, 10,000 children, 10,000 parents), once each.
//
//   node fuzz/family_layout_fuzz.mjs [iterations, default 3000] [seed] [seconds]
//
// With seconds, the random layouts (after the extreme shapes) stop when
// that much time has passed, or when the iterations are done.
//
// Prints the failing model and exits 1 on a broken check.
import {layoutFamily} from "../src/page/app/family_layout.js";
import {random} from "../src/page/app/testing/random.js";
import {throughBox} from "../src/page/app/testing/through_box.js";

const iterations = Number(process.argv[2] ?? 3000);
const next = random(Number(process.argv[3] ?? 1));
const below = (n) => Math.floor(next() * n);
const pick = (list) => list[below(list.length)];

// A random model: parents[i] lists node indices, repeats and i itself
// allowed; now and then a wide fan under one node or a long chain.
function randomModel() {
  const count = 1 + below(pick([4, 12, 40, 120]));
  const parents = Array.from({length: count}, () => []);
  for (let i = 0; i < count; i++) {
    for (let k = below(pick([1, 2, 4])); k > 0; k--) parents[i].push(below(count));
    if (next() < 0.05) parents[i].push(i);
    if (next() < 0.05 && parents[i].length > 0) parents[i].push(parents[i][0]);
  }
  if (next() < 0.3) {
    const hub = below(count);
    for (let i = 0; i < count; i++) if (next() < 0.8) parents[i].push(hub);
  }
  if (next() < 0.2) for (let i = 1; i < count; i++) parents[i].push(i - 1);
  const sizes = parents.map(() => ({w: 20 + below(200), h: 30 + 12 * below(6)}));
  return {count, parents, sizes};
}

function graphOf(model) {
  const children = Array.from({length: model.count}, () => []);
  model.parents.forEach((ps, i) => ps.forEach((p) => children[p].push(i)));
  return {parents: (i) => model.parents[i], children: (i) => children[i], size: (i) => model.sizes[i]};
}

// The family as the layout defines it, found independently: ancestors by
// levels of parents up to `up`, then descendants by levels of children up
// to `down`, never through an ancestor or the focus.
function family(graph, focus, up, down) {
  const all = new Set([focus]);
  const reach = (next, limit) => {
    let frontier = [focus];
    for (let depth = 0; depth < limit && frontier.length; depth++) {
      frontier = frontier.flatMap(next).filter((v) => !all.has(v) && all.add(v));
    }
  };
  reach(graph.parents, up);
  reach(graph.children, down);
  return all;
}

function onEdge([x, y], box) {
  const e = 1e-6;
  const inside = x >= box.x - e && x <= box.x + box.w + e && y >= box.y - e && y <= box.y + box.h + e;
  const edge = Math.abs(x - box.x) < e || Math.abs(x - box.x - box.w) < e || Math.abs(y - box.y) < e ||
    Math.abs(y - box.y - box.h) < e;
  return inside && edge;
}

// The items in cells of 256 px, for finding the boxes near a stretch.
function cells(items) {
  const size = 256;
  const grid = new Map();
  items.forEach((it, k) => {
    for (let cx = Math.floor(it.x / size); cx <= Math.floor((it.x + it.w) / size); cx++) {
      for (let cy = Math.floor(it.y / size); cy <= Math.floor((it.y + it.h) / size); cy++) {
        const key = `${cx},${cy}`;
        if (!grid.has(key)) grid.set(key, []);
        grid.get(key).push(k);
      }
    }
  });
  return (a, b) => {
    const near = new Set();
    for (let cx = Math.floor(Math.min(a[0], b[0]) / size); cx <= Math.floor(Math.max(a[0], b[0]) / size); cx++) {
      for (let cy = Math.floor(Math.min(a[1], b[1]) / size); cy <= Math.floor(Math.max(a[1], b[1]) / size); cy++) {
        for (const k of grid.get(`${cx},${cy}`) ?? []) near.add(k);
      }
    }
    return near;
  };
}

// Every link's ends on its two boxes, and none of its stretches over another box.
function checkRoutes(items, links, fail) {
  const near = cells(items);
  for (const l of links) {
    const p = l.points;
    if (!Array.isArray(p) || p.length < 2 || !p.flat().every(Number.isFinite)) fail(`link ${l.child} -> ${l.parent} has no route`);
    if (!onEdge(p[0], items[l.child])) fail(`link ${l.child} -> ${l.parent} does not start on its child`);
    if (!onEdge(p[p.length - 1], items[l.parent])) fail(`link ${l.child} -> ${l.parent} does not end on its parent`);
    for (let j = 0; j + 1 < p.length; j++) {
      for (const k of near(p[j], p[j + 1])) {
        if (k === l.child || k === l.parent) continue;
        if (throughBox(p[j], p[j + 1], items[k], 0.5)) fail(`link ${l.child} -> ${l.parent} passes over item ${k}`);
      }
    }
  }
}

// The parts of links that another link draws (l.own): each of their
// stretches lies along what is drawn, the own parts of every link.
function checkShared(links, fail) {
  const drawn = [];
  for (const l of links) {
    const [from, to] = l.own ?? [0, l.points.length - 1];
    if (!(from >= 0 && from <= to && to < l.points.length)) fail(`link ${l.child} -> ${l.parent}: own part ${l.own}`);
    for (let j = from; j < to; j++) drawn.push([l.points[j], l.points[j + 1]]);
  }
  const onSegment = (p, [a, b]) => {
    const cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    if (Math.abs(cross) > 1e-6 * Math.max(1, len)) return false;
    const t = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / Math.max(1e-12, len * len);
    return t >= -1e-9 && t <= 1 + 1e-9;
  };
  const covered = (p) => drawn.some((s) => onSegment(p, s));
  for (const l of links) {
    if (l.own === null || l.own === undefined) continue;
    const p = l.points;
    for (let j = 0; j + 1 < p.length; j++) {
      if (j >= l.own[0] && j < l.own[1]) continue;
      const mid = [(p[j][0] + p[j + 1][0]) / 2, (p[j][1] + p[j + 1][1]) / 2];
      for (const q of [p[j], mid, p[j + 1]]) {
        if (!covered(q)) fail(`link ${l.child} -> ${l.parent}: its stretch ${j} is not drawn by any link`);
      }
    }
  }
}

function check(model, focus, options, result) {
  const graph = graphOf(model);
  const {items, links, bundles} = result;
  const fail = (what) => {
    throw new Error(what);
  };
  // No two items overlap (a sweep over x keeps this quadratic only in a column).
  const byX = items.map((it, k) => k).sort((a, b) => items[a].x - items[b].x);
  for (let a = 0; a < byX.length; a++) {
    const p = items[byX[a]];
    if (!(p.w > 0 && p.h > 0) || ![p.x, p.y].every(Number.isFinite)) fail(`item ${byX[a]} has no size or place`);
    for (let b = a + 1; b < byX.length && items[byX[b]].x < p.x + p.w; b++) {
      const q = items[byX[b]];
      if (q.y < p.y + p.h && p.y < q.y + q.h) fail(`items ${byX[a]} and ${byX[b]} overlap`);
    }
  }
  // Links join items; parents above children unless marked; each link once.
  const drawn = new Map();
  items.forEach((it, k) => {
    if (it.node >= 0) {
      if (drawn.has(it.node)) fail(`node ${it.node} drawn twice`);
      drawn.set(it.node, k);
    }
  });
  const seen = new Set();
  for (const l of links) {
    const c = items[l.child];
    const p = items[l.parent];
    if (!c || !p) fail(`a link joins ${l.child} and ${l.parent}, not both drawn`);
    if (seen.has(`${l.child},${l.parent}`)) fail(`link ${l.child} -> ${l.parent} twice`);
    seen.add(`${l.child},${l.parent}`);
    const above = p.y + p.h < c.y;
    if (l.cycle === above) fail(`link ${l.child} -> ${l.parent}: cycle ${l.cycle} but parent above: ${above}`);
  }
  checkRoutes(items, links, fail);
  if (links.length <= 2000) checkShared(links, fail);
  for (const [node, k] of drawn) {
    for (const p of graph.parents(node)) {
      if (drawn.has(p) && !seen.has(`${k},${drawn.get(p)}`)) fail(`link ${node} -> ${p} not drawn`);
    }
  }
  // Every member drawn or in a bundle, once.
  const members = family(graph, focus, options.up, options.down);
  for (const node of drawn.keys()) if (!members.has(node)) fail(`node ${node} drawn, not in the family`);
  const bundled = bundles.reduce((sum, b) => sum + b.count, 0);
  if (drawn.size + bundled !== members.size) fail(`${drawn.size} drawn + ${bundled} bundled != ${members.size}`);
  if (result.members !== members.size) fail(`members ${result.members} != ${members.size}`);
  for (const b of bundles) {
    if (!(b.count > 0) || items[b.item]?.bundle < 0 || !items[b.parent]) fail("a bundle without its box or parent");
    if (!links.some((l) => l.child === b.item && l.parent === b.parent)) fail("a bundle without its link");
  }
  if (items[0].node !== focus) fail("the focus is not the first item");
}

// The extreme shapes, each laid out once: a chain of 10,000 ancestors, a
// ring of 10,000, a prototype with 10,000 children (bundled, then all
// shown) and one with 10,000 parents. The layout's walks use explicit
// stacks, so none of them can overflow the call stack.
function extremes() {
  const n = 10000;
  const sizes = Array.from({length: n + 1}, () => ({w: 80, h: 30}));
  const chain = Array.from({length: n + 1}, (_, i) => (i > 0 ? [i - 1] : []));
  const ring = Array.from({length: n + 1}, (_, i) => [(i + n) % (n + 1)]);
  const fan = Array.from({length: n + 1}, (_, i) => (i > 0 ? [0] : []));
  const wide = Array.from({length: n + 1}, (_, i) => (i === 0 ? Array.from({length: n}, (_, k) => k + 1) : []));
  const all = {up: Infinity, down: Infinity, rowWidth: 1700, bundleAt: 24,
    bundleSize: () => ({w: 80, h: 30})};
  return [
    {name: "a chain of 10,000 ancestors", model: {count: n + 1, parents: chain, sizes}, focus: n, options: {...all, expanded: new Set()}},
    {name: "a ring of 10,000", model: {count: n + 1, parents: ring, sizes}, focus: 5, options: {...all, expanded: new Set()}},
    {name: "10,000 children, bundled", model: {count: n + 1, parents: fan, sizes}, focus: 0, options: {...all, expanded: new Set()}},
    {name: "10,000 children, all shown", model: {count: n + 1, parents: fan, sizes}, focus: 0, options: {...all, expanded: new Set([0])}},
    {name: "10,000 parents", model: {count: n + 1, parents: wide, sizes}, focus: 0, options: {...all, expanded: new Set()}},
  ];
}

for (const c of extremes()) {
  try {
    check(c.model, c.focus, c.options, layoutFamily(graphOf(c.model), c.focus, c.options));
  } catch (error) {
    console.error(`family layout fuzz: ${c.name}: ${error.message}`);
    process.exit(1);
  }
}

const depths = [0, 1, 2, 3, Infinity];
const seconds = process.argv[4] === undefined ? Infinity : Number(process.argv[4]);
const deadline = Date.now() + 1000 * seconds;
let done = 0;
for (; done < iterations && Date.now() < deadline; done++) {
  const n = done;
  const model = randomModel();
  const focus = below(model.count);
  const expanded = new Set();
  for (let k = below(3); k > 0; k--) expanded.add(below(model.count));
  const options = {
    up: pick(depths), down: pick(depths), rowWidth: pick([10, 300, 1700, 1e6]),
    bundleAt: pick([1, 2, 5, 24]), expanded,
    bundleSize: (count) => ({w: 30 + 7 * String(count).length, h: 30}),
  };
  try {
    check(model, focus, options, layoutFamily(graphOf(model), focus, options));
  } catch (error) {
    console.error(`family layout fuzz: iteration ${n}: ${error.message}`);
    console.error(JSON.stringify({focus, options: {...options, expanded: [...expanded], up: String(options.up),
      down: String(options.down)}, parents: model.parents, sizes: model.sizes}));
    process.exit(1);
  }
}
console.log(`family layout fuzz: ${done} layouts and ${extremes().length} extreme shapes, no fault`);
