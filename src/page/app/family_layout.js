// The family view's layout: which of a focus's relatives are shown, on
// which level, the bundles that stand for a parent's children beyond a
// bound (and the headings of those opened), and the links between what is
// shown; and, the same way, a folder's prototypes with their parents from
// outside. The drawing itself is a layered one (layered_layout.js). It reads
// the hierarchy through functions and returns plain numbers: node imports
// it as it is (family_layout_test.js, fuzz/family_layout_fuzz.mjs).

import {layoutLayers} from "./layered_layout.js";

export const FAMILY_BUNDLE_AT = 24; // children shown under one parent before "+N more"
const LOOP = 20; // a self-parent's loop rises this far above its box

// The family of a focus, as this layout defines it: its ancestors up to
// `up` levels of parents, then its descendants down to `down` levels of
// children, reached without passing through an ancestor (a prototype on a
// cycle through the focus is an ancestor). Breadth first, with a mark, so a
// cycle is never followed twice. Returns the ancestors and the descendants
// in the order reached, the map of every member (the focus included) and
// how many levels each way hold a member.
export function familyMembers(graph, focus, up, down) {
  const member = new Map([[focus, 0]]);
  const reached = { up: 0, down: 0 };
  const reach = (next, limit, side) => {
    const out = [];
    let frontier = [focus];
    for (let depth = 0; depth < limit && frontier.length > 0; depth++) {
      const found = [];
      for (const u of frontier) {
        for (const v of next(u)) {
          if (member.has(v)) continue;
          member.set(v, side);
          found.push(v);
          out.push(v);
        }
      }
      if (found.length > 0) reached[side < 0 ? "up" : "down"] = depth + 1;
      frontier = found;
    }
    return out;
  };
  const ancestors = reach((u) => graph.parents(u), up, -1);
  const descendants = reach((u) => graph.children(u), down, 1);
  return { member, ancestors, descendants, reached };
}

// Longest-path levels over the links that follow the DFS's order (a link
// back to a node still on the DFS's path closes a cycle and is left out):
// every other link then joins a node to one a level further from the
// focus. next(u) gives the neighbours away from the focus; keep(v) tells
// which count. Returns a map node -> levels from the focus.
function longestLevels(focus, next, keep) {
  const post = new Map();
  const order = [];
  const onPath = new Set([focus]);
  const stack = [{ node: focus, list: next(focus), at: 0 }];
  while (stack.length > 0) {
    const top = stack[stack.length - 1];
    if (top.at < top.list.length) {
      const v = top.list[top.at++];
      if (keep(v) && !onPath.has(v) && !post.has(v)) {
        onPath.add(v);
        stack.push({ node: v, list: next(v), at: 0 });
      }
      continue;
    }
    stack.pop();
    onPath.delete(top.node);
    post.set(top.node, order.length);
    order.push(top.node);
  }
  const depth = new Map([[focus, 0]]);
  for (let k = order.length - 1; k >= 0; k--) {
    const u = order[k];
    const du = depth.get(u);
    for (const v of next(u)) {
      if (!keep(v) || !(post.get(v) < k)) continue;
      if (!(depth.get(v) >= du + 1)) depth.set(v, du + 1);
    }
  }
  return depth;
}

// Which descendants are shown and which are in a bundle. Breadth first from
// the focus over the members: a parent shows its first `bundleAt` children
// not shown yet (all of them once expanded) and bundles the rest; then
// whatever only a bundled node leads to joins that node's bundle. An
// expanded parent that would have had a bundle has an opened group: the
// children it shows beyond the bound.
function splitDescendants(graph, focus, member, options) {
  const shown = new Set();
  const bundleOf = new Map(); // node -> bundle index
  const bundles = []; // {parent, nodes}
  const opened = []; // {parent, nodes}
  const isDescendant = (v) => member.get(v) === 1;
  const queue = [focus];
  for (let q = 0; q < queue.length; q++) {
    const u = queue[q];
    const open = options.expanded.has(u);
    let fresh = 0;
    let bundle = -1;
    const beyond = [];
    for (const c of graph.children(u)) {
      if (!isDescendant(c) || shown.has(c) || bundleOf.has(c)) continue;
      if (fresh++ < options.bundleAt || open) {
        if (fresh > options.bundleAt) beyond.push(c);
        shown.add(c);
        queue.push(c);
        continue;
      }
      if (bundle < 0) {
        bundle = bundles.length;
        bundles.push({parent: u, nodes: []});
      }
      bundleOf.set(c, bundle);
      bundles[bundle].nodes.push(c);
    }
    if (beyond.length > 0) opened.push({parent: u, nodes: beyond});
  }
  const hidden = bundles.flatMap((b) => b.nodes);
  for (let q = 0; q < hidden.length; q++) {
    const u = hidden[q];
    const b = bundleOf.get(u);
    for (const c of graph.children(u)) {
      if (!isDescendant(c) || shown.has(c) || bundleOf.has(c)) continue;
      bundleOf.set(c, b);
      bundles[b].nodes.push(c);
      hidden.push(c);
    }
  }
  return {shown, bundles, opened};
}

// The items of each level in order: a level's items follow the order in
// which the level next to it (towards the focus) reaches them, so a
// parent's children sit together, its bundle last. levelOf: item -> level;
// reach(item, add): calls add(next item) for the items it leads to.
function orderLevels(levelOf, first, reach) {
  const rows = new Map();
  const rank = new Map([[first, 0]]);
  for (const [item, level] of levelOf) {
    if (!rows.has(level)) rows.set(level, []);
    rows.get(level).push(item);
  }
  const add = (v) => {
    if (!rank.has(v)) rank.set(v, rank.size);
  };
  const order = (a) => rank.get(a) ?? rank.size + a; // unreached: after the rest
  for (const level of [...rows.keys()].sort((a, b) => a - b)) {
    const row = rows.get(level).sort((a, b) => order(a) - order(b));
    for (const item of row) reach(item, add);
  }
  return rows;
}

// Lays out the family of `focus`. graph: {parents(i), children(i): arrays
// of node indices (repeats and the node itself allowed), size(i): {w, h}};
// options: {up, down (numbers >= 0 or Infinity), rowWidth, bundleAt,
// expanded (a Set of parents whose children are all shown), bundleSize(n):
// {w, h} of a bundle of n, headingSize(n) (absent: bundleSize): of an
// opened group's heading}. Returns {items, links, bundles, opened, members,
// reached, bounds}: an item is {node, bundle, heading, level, x, y, w, h}
// (node -1 for a bundle or a heading, bundle and heading -1 unless it is
// one); a link {child, parent, cycle, points, own} joins two items, its
// points [[x, y], ...] from the child's end to the parent's (a link whose
// parent is not above its child closes a cycle: it leaves the child's
// bottom for the parent's top, or loops over the box of a self-parent),
// own null or [from, to]: the points between which only this link runs,
// the rest drawn by another link along the same trunk; a bundle {parent
// (an item), count, item}; an opened group {parent, count (children shown
// beyond the bound), item (its heading), members (their items)}; members
// counts the family, the focus included; reached: {up, down}, the levels of
// parents and of children that hold a member.
export function layoutFamily(graph, focus, options) {
  const f = familyItems(graph, focus, options);
  const {items, itemOf, bundles, opened, bundleItem, headingItem} = f;
  const links = familyLinks(graph, items, itemOf, bundles, bundleItem);
  const rank = itemRanks(graph, items, itemOf, f.bundleByParent, f.headingByParent);
  const bounds = placeItems(items, links, rank, opened.map((o, k) => ({parent: itemOf.get(o.parent), item: headingItem[k]})),
    options.rowWidth);
  return {
    items,
    links,
    bundles: bundles.map((b, k) => ({parent: itemOf.get(b.parent), count: b.nodes.length, item: bundleItem[k]})),
    opened: opened.map((o, k) => ({parent: itemOf.get(o.parent), count: o.nodes.length, item: headingItem[k],
      members: o.nodes.map((v) => itemOf.get(v))})),
    members: f.member.size,
    reached: f.reached,
    bounds,
  };
}

// Lays out a folder's prototypes on their own, in layoutFamily's form:
// `members` (node indices), each a level below its parents among them (the
// longest chain of parents; a link back to a node still on the chain
// closes a cycle), and their parents from outside the folder as items of
// their own, a level above the highest of their children in it. graph:
// {parents(i), size(i)} as layoutFamily reads them; options: {rowWidth,
// compare(a, b): the order of nodes preferred within a level}. Returns
// {items, links, bundles: [], opened: [], members, outside, reached,
// bounds}: items as layoutFamily's, each with outside (whether it is a
// parent from outside), the folder's first; links, each child in the
// folder to each of its parents once; members and outside: how many items
// are of each kind.
export function layoutFolder(graph, members, options) {
  const inFolder = new Set(members);
  const inside = [...inFolder];
  const fromOutside = new Set();
  const parentsOf = new Map();
  for (const c of inside) {
    const parents = [...new Set(graph.parents(c))];
    parentsOf.set(c, parents);
    for (const p of parents) if (!inFolder.has(p)) fromOutside.add(p);
  }
  const outside = [...fromOutside];
  const level = folderLevels(inside, outside, (v) => parentsOf.get(v) ?? []);
  const nodes = inside.concat(outside);
  const itemOf = new Map(nodes.map((v, k) => [v, k]));
  const items = nodes.map((v) => {
    const {w, h} = graph.size(v);
    return {node: v, bundle: -1, heading: -1, level: level.get(v), x: 0, y: 0, w, h, outside: !inFolder.has(v)};
  });
  const links = [];
  for (const c of inside) {
    for (const p of parentsOf.get(c)) {
      links.push({child: itemOf.get(c), parent: itemOf.get(p), cycle: level.get(p) >= level.get(c), points: null,
        own: null});
    }
  }
  const rank = new Float64Array(items.length);
  [...nodes].sort(options.compare).forEach((v, r) => (rank[itemOf.get(v)] = r));
  const bounds = placeItems(items, links, rank, [], options.rowWidth);
  return {items, links, bundles: [], opened: [], members: inside.length, outside: outside.length,
    reached: {up: 0, down: 0}, bounds};
}

// The levels of a folder's prototypes and of their parents from outside:
// each prototype the longest chain of parents above it (over the links a
// depth-first walk follows, with an explicit stack; a link back to a node
// still on the walk's path counts for nothing), each parent from outside
// one level above the highest of its children.
function folderLevels(inside, outside, parentsIn) {
  const level = new Map();
  const onPath = new Set();
  for (const start of inside) {
    if (level.has(start)) continue;
    const stack = [{node: start, list: parentsIn(start), at: 0}];
    onPath.add(start);
    while (stack.length > 0) {
      const top = stack[stack.length - 1];
      if (top.at < top.list.length) {
        const p = top.list[top.at++];
        if (!level.has(p) && !onPath.has(p)) {
          onPath.add(p);
          stack.push({node: p, list: parentsIn(p), at: 0});
        }
        continue;
      }
      stack.pop();
      onPath.delete(top.node);
      let deepest = -1;
      for (const p of top.list) if (level.has(p)) deepest = Math.max(deepest, level.get(p));
      level.set(top.node, deepest + 1);
    }
  }
  const highest = new Map(outside.map((p) => [p, Infinity]));
  for (const c of inside) {
    for (const p of parentsIn(c)) if (highest.has(p)) highest.set(p, Math.min(highest.get(p), level.get(c)));
  }
  for (const p of outside) level.set(p, Math.max(0, highest.get(p) - 1));
  return level;
}

// The area of the boxes that layoutFamily would draw, at their sizes: no
// drawing of them is smaller, so a family whose boxes do not fit a window
// at a scale cannot be fitted at it (this costs no layout).
export function familyArea(graph, focus, options) {
  let area = 0;
  for (const it of familyItems(graph, focus, options).items) area += it.w * it.h;
  return area;
}

// The items of the family as layoutFamily draws them, sized, not placed:
// the focus, the ancestors, the shown descendants, the bundles and the
// headings of opened groups.
function familyItems(graph, focus, options) {
  const {member, ancestors, reached} = familyMembers(graph, focus, options.up, options.down);
  const {shown, bundles, opened} = splitDescendants(graph, focus, member, options);
  const up = longestLevels(focus, (u) => graph.parents(u), (v) => member.get(v) === -1);
  const down = longestLevels(focus, (u) => graph.children(u), (v) => shown.has(v));
  const items = [];
  const itemOf = new Map();
  const addItem = (node, level, bundle = -1, heading = -1) => {
    items.push({node, bundle, heading, level, x: 0, y: 0, w: 0, h: 0});
    return items.length - 1;
  };
  const addBox = (node, level) => itemOf.set(node, addItem(node, level));
  addBox(focus, 0);
  for (const a of ancestors) addBox(a, -up.get(a));
  for (const v of down.keys()) if (v !== focus) addBox(v, down.get(v));
  const levelBelow = (node) => items[itemOf.get(node)].level + 1;
  const bundleItem = bundles.map((b, k) => addItem(-1, levelBelow(b.parent), k));
  const headingItem = opened.map((o, k) => addItem(-1, levelBelow(o.parent), -1, k));
  const bundleByParent = new Map(bundles.map((b, k) => [b.parent, bundleItem[k]]));
  const headingByParent = new Map(opened.map((o, k) => [o.parent, headingItem[k]]));
  const headingSize = options.headingSize ?? options.bundleSize;
  for (const it of items) {
    const size = it.bundle >= 0 ? options.bundleSize(bundles[it.bundle].nodes.length)
      : it.heading >= 0 ? headingSize(opened[it.heading].nodes.length) : graph.size(it.node);
    it.w = size.w;
    it.h = size.h;
  }
  return {member, reached, bundles, opened, items, itemOf, bundleItem, headingItem, bundleByParent, headingByParent};
}

// Every link between two shown prototypes, once, and each bundle's link to
// its parent. A link whose parent is not above its child closes a cycle.
function familyLinks(graph, items, itemOf, bundles, bundleItem) {
  const links = [];
  for (let child = 0; child < items.length; child++) {
    const node = items[child].node;
    if (node < 0) continue;
    const seen = new Set();
    for (const p of graph.parents(node)) {
      const parent = itemOf.get(p);
      if (parent === undefined || seen.has(parent)) continue;
      seen.add(parent);
      links.push({child, parent, cycle: items[parent].level >= items[child].level, points: null, own: null});
    }
  }
  bundles.forEach((b, k) => links.push({child: bundleItem[k], parent: itemOf.get(b.parent), cycle: false, points: null, own: null}));
  return links;
}

// Each item's rank within its level: the ancestors' levels ordered from the
// focus upwards, the descendants' downwards; a heading first among its
// parent's children, a bundle last.
function itemRanks(graph, items, itemOf, bundleByParent, headingByParent) {
  const upper = new Map();
  const lower = new Map();
  items.forEach((it, k) => {
    if (it.level <= 0) upper.set(k, -it.level);
    if (it.level >= 0) lower.set(k, it.level);
  });
  const above = orderLevels(upper, 0, (k, add) => {
    for (const p of graph.parents(items[k].node)) {
      const j = itemOf.get(p);
      if (j !== undefined && items[j].level < items[k].level) add(j);
    }
  });
  const below = orderLevels(lower, 0, (k, add) => {
    if (items[k].node < 0) return;
    const heading = headingByParent.get(items[k].node);
    if (heading !== undefined) add(heading);
    for (const c of graph.children(items[k].node)) {
      const j = itemOf.get(c);
      if (j !== undefined && items[j].level > items[k].level) add(j);
    }
    const b = bundleByParent.get(items[k].node);
    if (b !== undefined) add(b);
  });
  const rank = new Float64Array(items.length);
  for (const rows of [above, below]) for (const row of rows.values()) row.forEach((k, r) => (rank[k] = r));
  return rank;
}

// The layered drawing of the items: each link as the layout routes it, a
// cycle's from the child's bottom to the parent's top, a self-parent's as a
// loop over its box; a heading held under its parent by a link not drawn.
function placeItems(items, links, rank, headings, rowWidth) {
  const n = items.length;
  const graph = {count: n, w: new Float64Array(n), h: new Float64Array(n), level: new Int32Array(n), rank};
  items.forEach((it, k) => {
    graph.w[k] = it.w;
    graph.h[k] = it.h;
    graph.level[k] = it.level;
  });
  const ends = links.map((l) => {
    const down = items[l.parent].level < items[l.child].level;
    return down ? {upper: l.parent, lower: l.child, kind: 0} : {upper: l.child, lower: l.parent, kind: 1};
  });
  for (const h of headings) ends.push({upper: h.parent, lower: h.item, kind: 0, drawn: false});
  const result = layoutLayers(graph, ends, {rowWidth});
  items.forEach((it, k) => {
    it.x = result.x[k];
    it.y = result.y[k];
  });
  links.forEach((l, k) => {
    const route = result.routes[k];
    const own = result.own[k];
    l.own = null;
    if (route === null) {
      l.points = sideways(items[l.child], items[l.parent]);
    } else if (ends[k].upper === l.parent) {
      l.points = route;
      l.own = own;
    } else {
      l.points = route.reverse();
      if (own !== null) l.own = [route.length - 1 - own[1], route.length - 1 - own[0]];
    }
  });
  const b = result.bounds;
  let y0 = b.y0;
  for (const l of links) for (const p of l.points) y0 = Math.min(y0, p[1]);
  return {x0: b.x0, y0, x1: b.x1, y1: b.y1};
}

// A link between two items of one level (a self-parent's): up from the
// child's top, across above the row, down onto the parent's top.
function sideways(child, parent) {
  if (child === parent) {
    const a = child.x + child.w * 0.65;
    const b = child.x + child.w * 0.85;
    return [[a, child.y], [a, child.y - LOOP], [b, child.y - LOOP], [b, child.y]];
  }
  const a = child.x + child.w / 2;
  const b = parent.x + parent.w / 2;
  const over = Math.min(child.y, parent.y) - LOOP;
  return [[a, child.y], [a, over], [b, over], [b, parent.y]];
}
