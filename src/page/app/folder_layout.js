// A folder's prototypes laid out on their own: layered, each prototype a
// level below its parents, the links among them, and their parents from
// outside the folder as boxes of their own just above the children they
// have in it. It reads the hierarchy through functions and returns the
// family view's form of a layout (family_layout.js), so the same scene
// and painter draw it.

const GAP_X = 20; // between two boxes of a row
const GAP_ROW = 24; // between the wrapped rows of one level
const GAP_LEVEL = 64; // between levels: room for the arrows and heads

// Each node's level: the longest chain of parents above it among the
// nodes, over the links a depth-first walk (explicit stack) follows; a
// link back to a node still on the walk's path closes a cycle and counts
// for nothing.
function longestLevels(nodes, parentsIn) {
  const level = new Map();
  const onPath = new Set();
  for (const start of nodes) {
    if (level.has(start)) continue;
    const stack = [{ node: start, list: parentsIn(start), at: 0 }];
    onPath.add(start);
    while (stack.length > 0) {
      const top = stack[stack.length - 1];
      if (top.at < top.list.length) {
        const p = top.list[top.at++];
        if (!level.has(p) && !onPath.has(p)) {
          onPath.add(p);
          stack.push({ node: p, list: parentsIn(p), at: 0 });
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
  return level;
}

// Lays out the nodes `members` (the folder's prototypes) with their
// parents outside. graph: {parents(i): node indices (repeats and the node
// itself allowed), size(i): {w, h}}; options: {rowWidth, compare(a, b): the
// order of names}. Returns {items, links, bundles: [], members, outside,
// reached, bounds} as layoutFamily does: items {node, bundle: -1, level, x,
// y, w, h, outside: whether it is a parent from outside}, in rows top down,
// links {child, parent, cycle} between items; outside: how many items are
// parents from outside.
export function layoutFolder(graph, members, options) {
  const inFolder = new Set(members);
  const memberList = [...inFolder];
  const outside = [];
  const seenOutside = new Set();
  const parentsOf = new Map();
  for (const c of memberList) {
    const parents = [...new Set(graph.parents(c))];
    parentsOf.set(c, parents);
    for (const p of parents) {
      if (inFolder.has(p) || seenOutside.has(p)) continue;
      seenOutside.add(p);
      outside.push(p);
    }
  }
  const parentsIn = (v) => parentsOf.get(v) || [];
  const level = longestLevels(memberList, parentsIn);
  for (const p of outside) level.set(p, 0);
  sinkOutside(memberList, outside, parentsIn, level);

  const nodes = memberList.concat(outside);
  const rows = orderRows(nodes, level, parentsIn, options.compare);
  const items = [];
  const itemOf = new Map();
  for (const row of rows) {
    for (const node of row.nodes) {
      itemOf.set(node, items.length);
      const { w, h } = graph.size(node);
      items.push({ node, bundle: -1, level: row.level, x: 0, y: 0, w, h, outside: !inFolder.has(node) });
    }
  }
  const links = [];
  for (const c of memberList) {
    for (const p of parentsIn(c)) {
      links.push({ child: itemOf.get(c), parent: itemOf.get(p), cycle: level.get(p) >= level.get(c) });
    }
  }
  const bounds = placeRows(items, rows, itemOf, options.rowWidth);
  return { items, links, bundles: [], members: memberList.length, outside: outside.length,
    reached: { up: 0, down: 0 }, bounds };
}

// A parent from outside sits one level above the highest of its children
// in the folder, not at the top.
function sinkOutside(members, outside, parentsIn, level) {
  const highest = new Map();
  const isOutside = new Set(outside);
  for (const c of members) {
    for (const p of parentsIn(c)) {
      if (isOutside.has(p)) highest.set(p, Math.min(highest.get(p) ?? Infinity, level.get(c)));
    }
  }
  for (const p of outside) level.set(p, Math.max(0, (highest.get(p) ?? 1) - 1));
}

// The levels top down, each in order: the top one by name; below, each
// node at the mean place of its parents in the rows above (by name where it
// has none there, after those that have), ties by name.
function orderRows(nodes, level, parentsIn, compare) {
  const byLevel = new Map();
  for (const v of nodes) {
    const l = level.get(v);
    if (!byLevel.has(l)) byLevel.set(l, []);
    byLevel.get(l).push(v);
  }
  const place = new Map();
  const rows = [];
  for (const l of [...byLevel.keys()].sort((a, b) => a - b)) {
    const row = byLevel.get(l);
    const at = new Map();
    for (const v of row) {
      const known = parentsIn(v).filter((p) => place.has(p) && level.get(p) < l).map((p) => place.get(p));
      at.set(v, known.length > 0 ? known.reduce((s, x) => s + x, 0) / known.length : Infinity);
    }
    row.sort((a, b) => (at.get(a) === at.get(b) ? 0 : at.get(a) < at.get(b) ? -1 : 1) || compare(a, b));
    row.forEach((v, k) => place.set(v, k / Math.max(1, row.length - 1)));
    rows.push({ level: l, nodes: row });
  }
  return rows;
}

// Each level's row, wrapped where it would be wider than rowWidth, centred
// on x = 0, levels top to bottom; returns the extent.
function placeRows(items, rows, itemOf, rowWidth) {
  let y = 0;
  let x0 = 0;
  let x1 = 0;
  for (const row of rows) {
    for (const line of wrap(row.nodes.map((v) => items[itemOf.get(v)]), rowWidth)) {
      let x = -line.width / 2;
      let height = 0;
      for (const it of line.items) {
        it.x = x;
        it.y = y;
        x += it.w + GAP_X;
        height = Math.max(height, it.h);
      }
      x0 = Math.min(x0, -line.width / 2);
      x1 = Math.max(x1, line.width / 2);
      y += height + GAP_ROW;
    }
    y += GAP_LEVEL - GAP_ROW;
  }
  return { x0, y0: 0, x1, y1: Math.max(0, y - GAP_LEVEL) };
}

function wrap(row, width) {
  const lines = [];
  let line = null;
  for (const it of row) {
    if (line === null || (line.items.length > 0 && line.width + GAP_X + it.w > width)) {
      line = { items: [], width: -GAP_X };
      lines.push(line);
    }
    line.items.push(it);
    line.width += GAP_X + it.w;
  }
  return lines;
}
