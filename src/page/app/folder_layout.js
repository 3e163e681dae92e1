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
// links {child, parent, cycle, points, own: null} between items, points
// [[x, y], ...] from the child's end to the parent's, passing the rows
// between a link's levels each by a bend in a gap kept for it; opened: [];
// outside: how many items are parents from outside.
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

  // The prototypes alone, each level in order and cut into lines that fit
  // rowWidth: each line is a row of its own from then on, so that a link
  // passes a row (of its level or another) only through a gap kept for it.
  const nodes = memberList.concat(outside);
  const row = rowsOf(nodes, graph, parentsIn, level, options);
  const places = new Map();
  const place = (key, w, h, r) => {
    const it = { key, w, h, level: r, x: 0, y: 0, bottom: 0 };
    places.set(key, it);
    return it;
  };
  for (const v of nodes) place(v, graph.size(v).w, graph.size(v).h, row.of.get(v));
  const { links, upper } = linksWithBends(memberList, parentsIn, level, row.of, place);
  const rows = orderRows([...places.values()], upper, places, options.compare);
  const bounds = placeRows(rows, row.levels);

  const items = [];
  const itemOf = new Map();
  for (const row of rows) {
    for (const it of row.nodes) {
      if (it.bend) continue;
      itemOf.set(it.key, items.length);
      items.push({ node: it.key, bundle: -1, level: level.get(it.key), x: it.x, y: it.y, w: it.w, h: it.h,
        outside: !inFolder.has(it.key) });
    }
  }
  return {
    items,
    links: links.map((l) => {
      const child = itemOf.get(l.child);
      const parent = itemOf.get(l.parent);
      const bends = l.bends.flatMap((b) => [[b.x + b.w / 2, b.bottom], [b.x + b.w / 2, b.y]]);
      return { child, parent, cycle: l.cycle, points: route(items[child], items[parent], l.cycle, bends), own: null };
    }),
    bundles: [], opened: [], members: memberList.length, outside: outside.length, reached: { up: 0, down: 0 }, bounds,
  };
}

// A link's points from the child's end to the parent's: up from the child's
// top through its bends to the parent's bottom; a link that closes a cycle
// between their right sides (around the box, for a self-parent).
function route(c, p, cycle, bends) {
  if (c === p) {
    const right = c.x + c.w;
    return [[right, c.y + c.h * 0.3], [right + 16, c.y + c.h * 0.3], [right + 16, c.y + c.h * 0.7], [right, c.y + c.h * 0.7]];
  }
  if (cycle) return [[c.x + c.w, c.y + c.h / 2], [p.x + p.w, p.y + p.h / 2]];
  return [[c.x + c.w / 2, c.y], ...bends, [p.x + p.w / 2, p.y + p.h]];
}

const BEND_WIDTH = 2; // what a link takes of a row it passes
const GAP_BENDS = 4; // between two bends side by side
const GAP_BEND = 10; // between a bend and a box

// The row of each node: {of: node -> row, levels: row -> level}, the
// levels' rows of nodes in order (orderRows), cut into lines no wider than
// options.rowWidth, top down.
function rowsOf(nodes, graph, parentsIn, level, options) {
  const first = new Map();
  for (const v of nodes) first.set(v, { key: v, w: graph.size(v).w, h: 0, level: level.get(v) });
  const up = (v) => parentsIn(v).filter((p) => level.get(p) < level.get(v));
  const of = new Map();
  const levels = [];
  for (const r of orderRows([...first.values()], up, first, options.compare)) {
    for (const line of wrap(r.nodes, options.rowWidth)) {
      for (const it of line.items) of.set(it.key, levels.length);
      levels.push(r.level);
    }
  }
  return { of, levels };
}

// Each child's link to each parent; a link up more than a row passes each
// row between by a bend of its own, placed in that row like a narrow box.
// A link whose parent is not a level above its child closes a cycle.
// upper(key): what a node or bend links to a row up or more, for the rows'
// order.
function linksWithBends(members, parentsIn, level, rowOf, place) {
  const links = [];
  const up = new Map();
  const addUp = (from, to) => up.set(from, [...(up.get(from) || []), to]);
  for (const c of members) {
    for (const p of parentsIn(c)) {
      const cycle = level.get(p) >= level.get(c);
      const bends = [];
      let below = c;
      for (let r = rowOf.get(c) - 1; !cycle && r > rowOf.get(p); r--) {
        const bend = place(`${c}>${p}@${r}`, BEND_WIDTH, 0, r);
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

const SWEEPS = 4; // passes up and down that order the rows again

// The levels top down, each in order: first the top one by name and each
// one below with each node (or bend) at the mean place of what it links to
// above (by name where it links to nothing above, after those that do;
// bends after nodes); then passes up and down, each row by the mean place
// of what its items link to in the row just done (an item linked to none
// there keeps its place), which uncross most links.
function orderRows(all, upper, places, compare) {
  const byLevel = new Map();
  for (const it of all) {
    if (!byLevel.has(it.level)) byLevel.set(it.level, []);
    byLevel.get(it.level).push(it);
  }
  const levels = [...byLevel.keys()].sort((a, b) => a - b);
  const lower = new Map();
  for (const it of all) for (const k of upper(it.key)) lower.set(k, [...(lower.get(k) || []), it.key]);
  const at = new Map();
  const tie = (a, b) => (a.bend || b.bend ? Number(Boolean(a.bend)) - Number(Boolean(b.bend)) : compare(a.key, b.key));
  const reorder = (row, near, fallback) => {
    const mean = new Map();
    for (const it of row) {
      const known = near(it.key).filter((k) => at.has(k)).map((k) => at.get(k));
      mean.set(it, known.length > 0 ? known.reduce((sum, x) => sum + x, 0) / known.length : fallback(it));
    }
    row.sort((a, b) => (mean.get(a) === mean.get(b) ? 0 : mean.get(a) < mean.get(b) ? -1 : 1) || tie(a, b));
    row.forEach((it, k) => at.set(it.key, k / Math.max(1, row.length - 1)));
  };
  for (const l of levels) {
    const above = (key) => upper(key).filter((k) => places.get(k).level < l);
    reorder(byLevel.get(l), above, () => Infinity);
  }
  const stay = (it) => at.get(it.key);
  for (let sweep = 0; sweep < SWEEPS; sweep++) {
    const downwards = sweep % 2 === 1;
    const order = downwards ? levels.slice(1) : levels.slice(0, -1).reverse();
    for (const l of order) {
      const near = downwards ? (key) => upper(key) : (key) => lower.get(key) || [];
      reorder(byLevel.get(l), near, stay);
    }
  }
  return levels.map((l) => ({ level: l, nodes: byLevel.get(l) }));
}

// The rows top to bottom, each on one line centred on x = 0, the rows of
// one level (levels: row -> level) closer together than levels; bends side
// by side closer than boxes, each spanning its row's height. Returns the
// extent.
function placeRows(rows, levels) {
  let y = 0;
  let x0 = 0;
  let x1 = 0;
  const gap = (a, b) => (a.bend && b.bend ? GAP_BENDS : a.bend || b.bend ? GAP_BEND : GAP_X);
  rows.forEach((row, k) => {
    const items = row.nodes;
    let width = 0;
    items.forEach((it, j) => (width += it.w + (j > 0 ? gap(items[j - 1], it) : 0)));
    const height = Math.max(0, ...items.map((it) => it.h));
    let x = -width / 2;
    items.forEach((it, j) => {
      if (j > 0) x += gap(items[j - 1], it);
      it.x = x;
      it.y = y;
      it.bottom = y + height;
      x += it.w;
    });
    x0 = Math.min(x0, -width / 2);
    x1 = Math.max(x1, width / 2);
    y += height + (k + 1 < rows.length && levels[k + 1] === levels[k] ? GAP_ROW : GAP_LEVEL);
  });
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
