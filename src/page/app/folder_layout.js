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
// links {child, parent, cycle, points} between items, points the bends
// [x, y, ...] by which a link across levels passes the rows between (up
// each row's gap kept for it); outside: how many items are parents from
// outside.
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

  // The places of every node and of every bend, in rows.
  const places = new Map();
  const place = (key, w, h, l) => {
    const it = { key, w, h, level: l, x: 0, y: 0, bottom: 0 };
    places.set(key, it);
    return it;
  };
  for (const v of memberList.concat(outside)) place(v, graph.size(v).w, graph.size(v).h, level.get(v));
  const { links, upper } = linksWithBends(memberList, parentsIn, level, place);
  const rows = orderRows([...places.values()], upper, places, options.compare);
  const bounds = placeRows(rows, options.rowWidth);

  const items = [];
  const itemOf = new Map();
  for (const row of rows) {
    for (const it of row.nodes) {
      if (it.bend) continue;
      itemOf.set(it.key, items.length);
      items.push({ node: it.key, bundle: -1, level: it.level, x: it.x, y: it.y, w: it.w, h: it.h,
        outside: !inFolder.has(it.key) });
    }
  }
  return {
    items,
    links: links.map((l) => ({
      child: itemOf.get(l.child), parent: itemOf.get(l.parent), cycle: l.cycle,
      points: l.bends.flatMap((b) => [b.x + b.w / 2, b.bottom, b.x + b.w / 2, b.y]),
    })),
    bundles: [], members: memberList.length, outside: outside.length, reached: { up: 0, down: 0 }, bounds,
  };
}

const BEND_WIDTH = 12; // the gap a link keeps in a row it passes

// Each child's link to each parent; a link up more than a level passes
// each row between by a bend of its own, placed in that row like a narrow
// box. upper(key): what a node or bend links to one level up or more, for
// the rows' order.
function linksWithBends(members, parentsIn, level, place) {
  const links = [];
  const up = new Map();
  const addUp = (from, to) => up.set(from, [...(up.get(from) || []), to]);
  for (const c of members) {
    for (const p of parentsIn(c)) {
      const cycle = level.get(p) >= level.get(c);
      const bends = [];
      let below = c;
      for (let l = level.get(c) - 1; !cycle && l > level.get(p); l--) {
        const bend = place(`${c}>${p}@${l}`, BEND_WIDTH, 0, l);
        bend.bend = true;
        bends.push(bend);
        addUp(below, bend.key);
        below = bend.key;
      }
      if (!cycle) addUp(below, p);
      links.push({ child: c, parent: p, cycle, bends });
    }
  }
  return { links, upper: (key) => up.get(key) || [] };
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
// node (or bend) at the mean place of what it links to in the rows above
// (by name where it links to none there, after those that do), ties by
// name, bends after nodes.
function orderRows(all, upper, places, compare) {
  const byLevel = new Map();
  for (const it of all) {
    if (!byLevel.has(it.level)) byLevel.set(it.level, []);
    byLevel.get(it.level).push(it);
  }
  const at = new Map();
  const rows = [];
  const tie = (a, b) => (a.bend || b.bend ? Number(Boolean(a.bend)) - Number(Boolean(b.bend)) : compare(a.key, b.key));
  for (const l of [...byLevel.keys()].sort((a, b) => a - b)) {
    const row = byLevel.get(l);
    const mean = new Map();
    for (const it of row) {
      const known = upper(it.key).filter((k) => at.has(k) && places.get(k).level < l).map((k) => at.get(k));
      mean.set(it, known.length > 0 ? known.reduce((sum, x) => sum + x, 0) / known.length : Infinity);
    }
    row.sort((a, b) => (mean.get(a) === mean.get(b) ? 0 : mean.get(a) < mean.get(b) ? -1 : 1) || tie(a, b));
    row.forEach((it, k) => at.set(it.key, k / Math.max(1, row.length - 1)));
    rows.push({ level: l, nodes: row });
  }
  return rows;
}

// Each level's row, wrapped where it would be wider than rowWidth, centred
// on x = 0, levels top to bottom; a bend spans its line's height. Returns
// the extent.
function placeRows(rows, rowWidth) {
  let y = 0;
  let x0 = 0;
  let x1 = 0;
  for (const row of rows) {
    for (const line of wrap(row.nodes, rowWidth)) {
      let x = -line.width / 2;
      const height = Math.max(0, ...line.items.map((it) => it.h));
      for (const it of line.items) {
        it.x = x;
        it.y = y;
        it.bottom = y + height;
        x += it.w + GAP_X;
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
