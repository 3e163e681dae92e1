// The family view's layout: which of a focus's relatives are shown, in
// which row and where, the bundles that stand for a parent's children
// beyond a bound, and the links between what is shown. It reads the
// hierarchy through functions and returns plain numbers: node imports it as
// it is (family_layout_test.js, fuzz/family_layout_fuzz.mjs).

export const FAMILY_BUNDLE_AT = 24; // children shown under one parent before "+N more"
const FAMILY_GAP_X = 20; // between two boxes of a row
const FAMILY_GAP_ROW = 24; // between the wrapped rows of one level
const FAMILY_GAP_LEVEL = 64; // between levels: room for the arrows and heads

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
// whatever only a bundled node leads to joins that node's bundle.
function splitDescendants(graph, focus, member, options) {
  const shown = new Set();
  const bundleOf = new Map(); // node -> bundle index
  const bundles = []; // {parent, nodes}
  const isDescendant = (v) => member.get(v) === 1;
  const queue = [focus];
  for (let q = 0; q < queue.length; q++) {
    const u = queue[q];
    const limit = options.expanded.has(u) ? Infinity : options.bundleAt;
    let fresh = 0;
    let bundle = -1;
    for (const c of graph.children(u)) {
      if (!isDescendant(c) || shown.has(c) || bundleOf.has(c)) continue;
      if (fresh++ < limit) {
        shown.add(c);
        queue.push(c);
        continue;
      }
      if (bundle < 0) {
        bundle = bundles.length;
        bundles.push({ parent: u, nodes: [] });
      }
      bundleOf.set(c, bundle);
      bundles[bundle].nodes.push(c);
    }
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
  return { shown, bundles };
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
// {w, h}}. Returns {items, links, bundles, members, reached, bounds}: an item is
// {node, bundle, level, x, y, w, h} (node -1 for a bundle, bundle -1 for a
// box), a link {child, parent, cycle} joins two items, a bundle {parent
// (an item), count, item}; members counts the family, the focus included;
// reached: {up, down}, the levels of parents and of children that hold a
// member.
export function layoutFamily(graph, focus, options) {
  const { member, ancestors, reached } = familyMembers(graph, focus, options.up, options.down);
  const { shown, bundles } = splitDescendants(graph, focus, member, options);
  const up = longestLevels(focus, (u) => graph.parents(u), (v) => member.get(v) === -1);
  const down = longestLevels(focus, (u) => graph.children(u), (v) => shown.has(v));

  // Items: the focus, the ancestors, the shown descendants, the bundles.
  const items = [];
  const itemOf = new Map();
  const addBox = (node, level) => {
    itemOf.set(node, items.length);
    items.push({ node, bundle: -1, level, x: 0, y: 0, w: 0, h: 0 });
  };
  addBox(focus, 0);
  for (const a of ancestors) addBox(a, -up.get(a));
  for (const v of down.keys()) if (v !== focus) addBox(v, down.get(v));
  const bundleItem = bundles.map((b, k) => {
    items.push({ node: -1, bundle: k, level: items[itemOf.get(b.parent)].level + 1, x: 0, y: 0, w: 0, h: 0 });
    return items.length - 1;
  });
  const bundleByParent = new Map(bundles.map((b, k) => [b.parent, bundleItem[k]]));

  const links = familyLinks(graph, items, itemOf, bundles, bundleItem);
  const rows = itemRows(graph, items, itemOf, bundleByParent);
  for (const it of items) {
    const size = it.node >= 0 ? graph.size(it.node) : options.bundleSize(bundles[it.bundle].nodes.length);
    it.w = size.w;
    it.h = size.h;
  }
  const bounds = placeRows(items, rows, options);
  return {
    items,
    links,
    bundles: bundles.map((b, k) => ({ parent: itemOf.get(b.parent), count: b.nodes.length, item: bundleItem[k] })),
    members: member.size,
    reached,
    bounds,
  };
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
      links.push({ child, parent, cycle: items[parent].level >= items[child].level });
    }
  }
  bundles.forEach((b, k) => links.push({ child: bundleItem[k], parent: itemOf.get(b.parent), cycle: false }));
  return links;
}

// The items by level, each level in order: the ancestors' rows ordered
// from the focus upwards, the descendants' downwards.
function itemRows(graph, items, itemOf, bundleByParent) {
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
    for (const c of graph.children(items[k].node)) {
      const j = itemOf.get(c);
      if (j !== undefined && items[j].level > items[k].level) add(j);
    }
    const b = bundleByParent.get(items[k].node);
    if (b !== undefined) add(b);
  });
  const rows = [];
  for (const [level, row] of above) if (level > 0) rows.push({ level: -level, row });
  for (const [level, row] of below) rows.push({ level, row });
  return rows.sort((a, b) => a.level - b.level);
}

// Places each level's row, wrapped where it would be
// wider than rowWidth, centred on x = 0, levels top to bottom. Returns the
// extent.
function placeRows(items, rows, options) {
  let y = 0;
  let x0 = 0;
  let x1 = 0;
  for (const { row } of rows) {
    for (const line of wrap(row, items, options.rowWidth)) {
      let x = -line.width / 2;
      let height = 0;
      for (const k of line.items) {
        items[k].x = x;
        items[k].y = y;
        x += items[k].w + FAMILY_GAP_X;
        height = Math.max(height, items[k].h);
      }
      x0 = Math.min(x0, -line.width / 2);
      x1 = Math.max(x1, line.width / 2);
      y += height + FAMILY_GAP_ROW;
    }
    y += FAMILY_GAP_LEVEL - FAMILY_GAP_ROW;
  }
  return { x0, y0: 0, x1, y1: Math.max(0, y - FAMILY_GAP_LEVEL) };
}

// A row's items cut into lines no wider than width (a wider item alone).
function wrap(row, items, width) {
  const lines = [];
  let line = null;
  for (const k of row) {
    const w = items[k].w;
    if (line === null || (line.items.length > 0 && line.width + FAMILY_GAP_X + w > width)) {
      line = { items: [], width: -FAMILY_GAP_X };
      lines.push(line);
    }
    line.items.push(k);
    line.width += FAMILY_GAP_X + w;
  }
  return lines;
}
