// A layered drawing of a graph whose nodes already have their levels: the
// family view's relatives, or any set of boxes joined by links from a
// lower level to an upper one. Levels wider than a row wrap into rows; a
// link that spans more than one row passes every row between at a point of
// its own in a gap between that row's boxes, so that no link is drawn over
// a box other than its two ends. The links of one upper end (or of one
// lower end, whichever gathers more of them) that pass the same row pass it
// at one shared point: a trunk from a parent to its children in the rows
// below. Where a trunk meets several of its ends in one row, a row of
// passing points of its own in the gap beside (a fan row) holds the point
// they spread from, clear of the boxes beside the trunk. Within each row
// the nodes are ordered to keep crossings few, counted as drawn (a crossing
// of two stretches that carry m and n links counts m * n): sweeps by the
// mean place of the neighbours, then swaps of neighbours, until nothing
// improves; a wrapped level is tried with rows cut as even as they can be
// too. Then each row is placed by a least squares fit of every node to its
// neighbours' mean, with the gaps kept and the boxes within the row width.
// Pure: node imports it as it is (layered_layout_test.js).

export const GAP_BOX = 20; // between two boxes of a row
export const GAP_ROW = 40; // between the rows a wide level wraps into
export const GAP_LEVEL = 64; // between levels
const GAP_POINT = 10; // between a link's passing point and what is beside it
const HEAD_ROOM = 16; // the last stretch of a route is at least this long (a head is 15)
const FAN_STUB = 16; // between a fan row and the row on its trunk's side
const FAN_SPREAD = 40; // at least, between a fan row and the row its links spread to
const FAN_DOWN = 1; // a fan row's links spread down
const FAN_UP = 2; // or up
const ROUNDS = 24; // at most this many ordering sweeps
const STALE_ROUNDS = 3; // sweeps without a better order before the ordering stops
const PLACE_ROUNDS = 4;
const EVEN_TRIAL = 2000; // nodes (boxes and passing points) at most for a second wrap to be tried
const PIN_WEIGHT = 1e6;
const POINT_WEIGHT = 256; // a passing point weighs this many boxes when rows are placed: long links stay straight

// graph: {count, w[i], h[i], level[i] (integers, any range), rank[i] (the
// order preferred within a level, lower first)}; links: [{upper, lower,
// kind, drawn}] with level[upper] < level[lower] (others are left out: the
// caller draws them), kind an integer (links of different kinds never
// share a passing point), drawn false for a link that only holds its lower
// end near its upper one; options: {rowWidth}.
// Returns {x, y (top-left corners), routes (for each link, its points
// [[x, y], ...] from the lower end's top to the upper end's bottom; null
// for a link left out or not drawn), bounds: {x0, y0, x1, y1}}.
export function layoutLayers(graph, links, options) {
  const rowWidth = options.rowWidth ?? Infinity;
  const rank = wrappedRank(graph, links, rowWidth);
  let g = properGraph(graph, rank, links, rowWidth, false);
  orderRows(g);
  if (g.wrapped && g.w.length <= EVEN_TRIAL) {
    // Rows of a wrapped level as even as the same count of rows allows, if
    // that crosses fewer links (not on a large drawing: its time).
    const even = properGraph(graph, rank, links, rowWidth, true);
    orderRows(even);
    if (even.crossings < g.crossings) g = even;
  }
  g.halfWidth = rowWidth / 2;
  placeRows(g);
  placeLevels(g);
  straighten(g);
  centre(g);
  const drawn = links.map((l, k) => g.paths[k] !== null && l.drawn !== false);
  const furthest = furthestAlong(g, drawn);
  const routes = links.map((l, k) => (drawn[k] ? route(g, g.paths[k], furthest.get(g.paths[k].trunk) !== k) : null));
  const own = routes.map((points, k) => {
    const path = g.paths[k];
    if (points === null || path.trunk === null || furthest.get(path.trunk) === k) return null;
    return path.trunk.downwards ? [0, path.join] : [path.join, points.length - 1];
  });
  const n = graph.count;
  const x = new Float64Array(n);
  const y = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    x[i] = g.cx[i] - graph.w[i] / 2;
    y[i] = g.top[g.row[i]];
  }
  return {x, y, routes, own, bounds: extent(graph, x, y, routes)};
}

// For each trunk, the drawn link along it that reaches furthest (the
// lowest lower end down a parent's trunk, the highest upper end up a
// child's): it goes through every point the others go through there, so it
// draws the trunk for all of them, each of the others only its own part.
function furthestAlong(g, drawn) {
  const furthest = new Map(); // trunk -> path index
  const reach = (path) => (path.trunk.downwards ? g.row[path.lower] : -g.row[path.upper]);
  g.paths.forEach((path, k) => {
    if (!drawn[k] || path.trunk === null) return;
    const best = furthest.get(path.trunk);
    if (best === undefined || reach(path) > reach(g.paths[best])) furthest.set(path.trunk, k);
  });
  return furthest;
}

// The rank a level wraps in: where some level is wider than rowWidth, the
// order of the drawing unwrapped, so that the rows it wraps into hold
// boxes that belong together.
function wrappedRank(graph, links, rowWidth) {
  const g = properGraph(graph, graph.rank, links, Infinity, false);
  if (g.rows.every((row) => row.length * GAP_BOX + row.reduce((sum, v) => sum + g.w[v], 0) <= rowWidth)) return graph.rank;
  orderRows(g);
  const rank = new Float64Array(graph.count);
  for (const row of g.rows) row.forEach((v, k) => v < graph.count && (rank[v] = k));
  return rank;
}

// The rows (a level's boxes in rank order, wrapped at rowWidth; an empty
// row for a level with no box), the passing points, and the edges between
// adjacent rows, each once. Nodes past graph.count are passing points.
function properGraph(graph, rank, links, rowWidth, even) {
  const n = graph.count;
  const g = {n, w: [], h: [], row: [], level: [], rows: [], up: [], down: [], upWeight: [], downWeight: [], paths: [],
    rowLevel: []};
  for (let i = 0; i < n; i++) {
    g.w.push(graph.w[i]);
    g.h.push(graph.h[i]);
    g.row.push(-1);
    g.up.push([]);
    g.down.push([]);
    g.upWeight.push([]);
    g.downWeight.push([]);
  }
  if (n === 0) return g;
  let lo = Infinity;
  let hi = -Infinity;
  for (let i = 0; i < n; i++) {
    lo = Math.min(lo, graph.level[i]);
    hi = Math.max(hi, graph.level[i]);
  }
  const byLevel = Array.from({length: hi - lo + 1}, () => []);
  for (let i = 0; i < n; i++) byLevel[graph.level[i] - lo].push(i);
  g.fan = [];
  byLevel.forEach((nodes, k) => {
    nodes.sort((a, b) => rank[a] - rank[b] || a - b);
    const lines = wrap(nodes, graph.w, rowWidth);
    if (lines.length > 1) g.wrapped = true;
    for (const line of even && lines.length > 1 ? evenWrap(nodes, graph.w, rowWidth, lines.length) : lines) {
      for (const i of line) g.row[i] = g.rows.length;
      g.rows.push(line);
      g.rowLevel.push(k);
      g.fan.push(0);
    }
  });
  // Each gap where a trunk meets two or more of its ends gets a fan row;
  // inserting rows turns more links into ones that span rows, hence the
  // rounds (the rows only grow).
  for (let round = 0; round < 4 && addFanRows(g, links, graph.level); round++);
  addPaths(g, links, graph.level);
  fanSides(g);
  return g;
}

// Whether each link spans more than one row, and then whether it passes
// them on its upper end's trunk (true) or its lower end's (false): the end
// that gathers more such links of its kind (null: adjacent rows, or not
// drawn downwards).
function trunkSides(g, links, level) {
  const n = g.n;
  const spans = (l) => level[l.upper] < level[l.lower] && g.row[l.lower] - g.row[l.upper] > 1;
  const upperKey = (l) => 2 * (l.kind * n + l.upper);
  const lowerKey = (l) => 2 * (l.kind * n + l.lower) + 1;
  const gathered = new Map();
  const count = (key) => gathered.set(key, (gathered.get(key) ?? 0) + 1);
  for (const l of links) {
    if (!spans(l)) continue;
    count(upperKey(l));
    count(lowerKey(l));
  }
  return links.map((l) => (spans(l) ? gathered.get(upperKey(l)) >= gathered.get(lowerKey(l)) : null));
}

// Each fan row's side: FAN_UP where more of the links that leave a trunk
// there spread up to the row above than down to the row below.
function fanSides(g) {
  const spread = g.rows.map(() => 0); // links spreading down less those up
  for (const path of g.paths) {
    if (path === null || path.trunk === null) continue;
    if (path.trunk.downwards) spread[g.row[path.lower] - 1]++;
    else spread[g.row[path.upper] + 1]--;
  }
  g.fan = g.fan.map((v, r) => (v === 0 ? 0 : spread[r] >= 0 ? FAN_DOWN : FAN_UP));
}

// Inserts a row of passing points into each gap where a trunk meets two or
// more of its ends (over the lower ends' row, or under the upper ends')
// and has none yet, so that those links leave the trunk from a point in
// the open, below or above the boxes beside it, not at their edge.
// Returns whether it inserted any.
function addFanRows(g, links, level) {
  const sides = trunkSides(g, links, level);
  // The ends each trunk meets in each gap: a trunk by its end and kind.
  const ends = new Map();
  links.forEach((l, k) => {
    if (sides[k] === null) return;
    const r = sides[k] ? g.row[l.lower] - 1 : g.row[l.upper] + 1;
    if (g.fan[r]) return;
    const trunk = sides[k] ? 2 * (l.kind * g.n + l.upper) : 2 * (l.kind * g.n + l.lower) + 1;
    const key = `${sides[k] ? r : r - 1} ${trunk}`;
    ends.set(key, (ends.get(key) ?? 0) + 1);
  });
  const after = new Set(); // the rows a fan row is to follow
  for (const [key, count] of ends) if (count > 1) after.add(Number(key.split(" ")[0]));
  if (after.size === 0) return false;
  const rows = [];
  const rowLevel = [];
  const fan = [];
  g.rows.forEach((row, r) => {
    for (const v of row) g.row[v] = rows.length;
    rows.push(row);
    rowLevel.push(g.rowLevel[r]);
    fan.push(g.fan[r]);
    if (!after.has(r)) return;
    rows.push([]);
    rowLevel.push(g.rowLevel[r]);
    fan.push(FAN_DOWN);
  });
  g.rows = rows;
  g.rowLevel = rowLevel;
  g.fan = fan;
  return true;
}

// A level's nodes cut into `count` rows (as many as wrap makes at width)
// whose widest is as narrow as it can be: wrap at the narrowest width that
// still gives that count.
function evenWrap(nodes, w, width, count) {
  let lo = 0;
  let hi = width;
  for (let k = 0; k < 24 && hi - lo > 1; k++) {
    const mid = (lo + hi) / 2;
    if (wrap(nodes, w, mid).length > count) lo = mid;
    else hi = mid;
  }
  return wrap(nodes, w, hi);
}

// A level's nodes cut into rows no wider than width (a wider node alone);
// at least one row, empty for a level with no node.
function wrap(nodes, w, width) {
  const lines = [[]];
  let used = -GAP_BOX;
  for (const i of nodes) {
    const line = lines[lines.length - 1];
    if (line.length > 0 && used + GAP_BOX + w[i] > width) {
      lines.push([i]);
      used = w[i];
      continue;
    }
    line.push(i);
    used += GAP_BOX + w[i];
  }
  return lines;
}

// Each link's path: its ends and the trunk that holds its passing points,
// one a row between its ends (null when its ends are in adjacent rows). A
// trunk is shared by the links of the same kind that share the end that
// gathers more such links: a parent's down through the rows of its
// children (or a child's up through the rows of its parents); trunk[r] is
// its point in row r.
function addPaths(g, links, level) {
  const sides = trunkSides(g, links, level);
  const n = g.n;
  const upperKey = (l) => 2 * (l.kind * n + l.upper);
  const lowerKey = (l) => 2 * (l.kind * n + l.lower) + 1;
  const trunks = new Map();
  const edge = (lower, upper) => {
    if (g.up[lower].includes(upper)) return;
    g.up[lower].push(upper);
    g.upWeight[lower].push(0);
    g.down[upper].push(lower);
    g.downWeight[upper].push(0);
  };
  // More links drawn along an edge: crossings are counted as drawn, a
  // crossing of two stretches that carry m and n links m * n times.
  const use = (lower, upper, links = 1) => {
    g.upWeight[lower][g.up[lower].indexOf(upper)] += links;
    g.downWeight[upper][g.down[upper].indexOf(lower)] += links;
  };
  const made = g.rows.map(() => []);
  // The trunk of an end, grown to reach row `to`: from the upper end down, or
  // from the lower end up.
  const trunkTo = (key, end, downwards, to) => {
    let t = trunks.get(key);
    if (t === undefined) {
      t = {points: [], reach: g.row[end], end, ends: new Map()};
      t.points.downwards = downwards;
      trunks.set(key, t);
    }
    const step = downwards ? 1 : -1;
    for (let r = t.reach + step; downwards ? r <= to : r >= to; r += step) {
      const p = newPoint(g, r);
      made[r].push(p);
      t.points[r] = p;
      const before = r - step === g.row[end] ? end : t.points[r - step];
      if (downwards) edge(p, before);
      else edge(before, p);
      t.reach = r;
    }
    return t.points;
  };
  links.forEach((l, k) => {
    if (!(level[l.upper] < level[l.lower])) {
      g.paths.push(null);
      return;
    }
    const top = g.row[l.upper];
    const bottom = g.row[l.lower];
    if (bottom - top <= 1) {
      edge(l.lower, l.upper);
      use(l.lower, l.upper);
      g.paths.push({lower: l.lower, upper: l.upper, trunk: null});
      return;
    }
    let trunk;
    if (sides[k]) {
      trunk = trunkTo(upperKey(l), l.upper, true, bottom - 1);
      edge(l.lower, trunk[bottom - 1]);
    } else {
      trunk = trunkTo(lowerKey(l), l.lower, false, top + 1);
      edge(trunk[top + 1], l.upper);
    }
    const t = trunks.get(sides[k] ? upperKey(l) : lowerKey(l));
    const meets = sides[k] ? bottom - 1 : top + 1;
    t.ends.set(meets, (t.ends.get(meets) ?? 0) + 1);
    if (sides[k]) use(l.lower, trunk[bottom - 1]);
    else use(trunk[top + 1], l.upper);
    g.paths.push({lower: l.lower, upper: l.upper, trunk});
  });
  // Each stretch of a trunk carries the links that meet it there or beyond.
  for (const t of trunks.values()) {
    const down = t.points.downwards;
    const step = down ? 1 : -1;
    let carried = 0;
    for (let r = t.reach; r !== g.row[t.end]; r -= step) {
      carried += t.ends.get(r) ?? 0;
      const before = r - step === g.row[t.end] ? t.end : t.points[r - step];
      if (down) use(t.points[r], before, carried);
      else use(before, t.points[r], carried);
    }
  }
  // A row's passing points start in its middle: where the order is a tie (a
  // parent's bus through a row of its leaves), they stay there.
  made.forEach((list, r) => {
    if (list.length > 0) g.rows[r].splice(g.rows[r].length >> 1, 0, ...list);
  });
  g.trunks = [...trunks.values()];
}

function newPoint(g, r) {
  const p = g.w.length;
  g.w.push(0);
  g.h.push(0);
  g.row.push(r);
  g.up.push([]);
  g.down.push([]);
  g.upWeight.push([]);
  g.downWeight.push([]);
  return p;
}

// --- order

// Sweeps down and up, each row sorted by its nodes' mean neighbour place
// in the row before, then neighbours swapped while a swap removes crossings;
// keeps the best order seen.
function orderRows(g) {
  const pos = new Int32Array(g.w.length);
  const at = new Float64Array(g.w.length);
  const key = new Float64Array(g.w.length);
  const scratch = {up: newEnds(), down: newEnds(), slot: new Int32Array(0), tree: new Float64Array(0)};
  const index = () => g.rows.forEach((row) => {
    row.forEach((v, k) => (pos[v] = k));
    pack(g, row, at);
  });
  index();
  let best = g.rows.map((row) => row.slice());
  let fewest = crossingsAll(g, pos, scratch);
  for (let round = 0, stale = 0; round < ROUNDS && fewest > 0 && stale < STALE_ROUNDS; round++) {
    const downwards = round % 2 === 0;
    const last = g.rows.length - 1;
    for (let k = 1; k <= last; k++) {
      const r = downwards ? k : last - k;
      sortByMean(g.rows[r], downwards ? g.up : g.down, downwards ? g.upWeight : g.downWeight, pos, at, key);
      g.rows[r].forEach((v, j) => (pos[v] = j));
      pack(g, g.rows[r], at);
    }
    for (let r = 0; r <= last; r++) {
      transpose(g, r, pos, scratch);
      pack(g, g.rows[r], at);
    }
    const now = crossingsAll(g, pos, scratch);
    if (now < fewest) {
      fewest = now;
      best = g.rows.map((row) => row.slice());
      stale = 0;
    } else {
      stale++;
    }
  }
  g.rows = best;
  index();
  g.pos = pos;
  g.crossings = fewest;
}

// The centres of a row's nodes packed side by side about x = 0: where the
// ordering takes them to be (rows of different lengths, as a wrapped level
// has, compare by place, not by rank).
function pack(g, row, at) {
  let x = 0;
  row.forEach((v, k) => {
    if (k > 0) x += gapBetween(g, row[k - 1], v);
    at[v] = x;
  });
  for (const v of row) at[v] -= x / 2;
}

// A row in the order of its nodes' mean neighbour places (each neighbour
// weighed by the links along the edge); a node with no neighbour there
// keeps its place after the node before it.
function sortByMean(row, neighbours, weights, pos, at, key) {
  let before = -Infinity;
  for (const v of row) {
    const list = neighbours[v];
    if (list.length === 0) {
      key[v] = before;
      continue;
    }
    let sum = 0;
    let weight = 0;
    for (let k = 0; k < list.length; k++) {
      sum += weights[v][k] * at[list[k]];
      weight += weights[v][k];
    }
    before = sum / weight;
    key[v] = before;
  }
  row.sort((a, b) => key[a] - key[b] || pos[a] - pos[b]);
}

// The edges of a row's nodes to one side, node after node in row order:
// out.start[k] .. out.start[k + 1] are row[k]'s, their far ends' positions
// (out.pos, ascending) and the links along each (out.weight). out's arrays
// grow as needed; returns out.
function rowEnds(row, lists, weights, pos, out) {
  let total = 0;
  for (const v of row) total += lists[v].length;
  if (out.start.length < row.length + 1) out.start = new Int32Array(2 * row.length + 1);
  if (out.pos.length < total) {
    out.pos = new Int32Array(2 * total);
    out.weight = new Float64Array(2 * total);
  }
  let at = 0;
  row.forEach((v, k) => {
    out.start[k] = at;
    const list = lists[v];
    const w = weights[v];
    for (let j = 0; j < list.length; j++, at++) {
      // Insertion: a node has few edges.
      const p = pos[list[j]];
      let i = at;
      for (; i > out.start[k] && out.pos[i - 1] > p; i--) {
        out.pos[i] = out.pos[i - 1];
        out.weight[i] = out.weight[i - 1];
      }
      out.pos[i] = p;
      out.weight[i] = w[j];
    }
  });
  out.start[row.length] = at;
  return out;
}

const newEnds = () => ({start: new Int32Array(0), pos: new Int32Array(0), weight: new Float64Array(0)});

// Swaps neighbours of row r while a swap lowers the crossings of their
// edges to the rows above and below, until none does.
function transpose(g, r, pos, scratch) {
  const row = g.rows[r];
  const n = row.length;
  if (n < 2) return;
  const up = rowEnds(row, g.up, g.upWeight, pos, scratch.up);
  const down = rowEnds(row, g.down, g.downWeight, pos, scratch.down);
  // slot[k]: where the edges of the node now at row[k] are.
  if (scratch.slot.length < n) scratch.slot = new Int32Array(2 * n);
  const slot = scratch.slot;
  for (let k = 0; k < n; k++) slot[k] = k;
  const cost = (a, b) => pairCrossings(up, a, b) + pairCrossings(down, a, b);
  for (let pass = 0, swapped = true; swapped && pass < 3 * n; pass++) {
    swapped = false;
    for (let k = 0; k + 1 < n; k++) {
      const a = slot[k];
      const b = slot[k + 1];
      if (cost(b, a) < cost(a, b)) {
        slot[k] = b;
        slot[k + 1] = a;
        swapped = true;
      }
    }
  }
  const nodes = row.slice();
  for (let k = 0; k < n; k++) {
    row[k] = nodes[slot[k]];
    pos[row[k]] = k;
  }
}

// With the node of slot a left of that of slot b: the crossings of their
// edges in ends (rowEnds), pairs where a's far end is right of b's, each
// weighed by the links of both.
function pairCrossings(ends, a, b) {
  let n = 0;
  let j = ends.start[b];
  const jEnd = ends.start[b + 1];
  let left = 0;
  for (let i = ends.start[a], iEnd = ends.start[a + 1]; i < iEnd; i++) {
    while (j < jEnd && ends.pos[j] < ends.pos[i]) left += ends.weight[j++];
    n += ends.weight[i] * left;
  }
  return n;
}

function crossingsAll(g, pos, scratch) {
  let n = 0;
  for (let r = 1; r < g.rows.length; r++) n += crossingsBetween(g.rows[r], g.up, g.upWeight, pos, scratch);
  return n;
}

// The crossings between a row's edges to the row above, as drawn: pairs of
// edges whose ends are in opposite orders, each weighed by the links along
// both, counted with a Fenwick tree over the upper ends' positions as the
// lower ends are taken left to right.
export function crossingsBetween(row, up, weights, pos, scratch = {up: newEnds(), tree: new Float64Array(0)}) {
  const ends = rowEnds(row, up, weights, pos, scratch.up);
  const count = ends.start[row.length];
  let size = 1;
  for (let k = 0; k < count; k++) size = Math.max(size, ends.pos[k] + 2);
  if (scratch.tree.length < size + 1) scratch.tree = new Float64Array(2 * size + 1);
  const tree = scratch.tree;
  tree.fill(0, 0, size + 1);
  let n = 0;
  let total = 0;
  for (let k = 0; k < count; k++) {
    const p = ends.pos[k];
    const w = ends.weight[k];
    // Links before this edge's whose upper end is right of its.
    let notRight = 0;
    for (let i = p + 1; i > 0; i -= i & -i) notRight += tree[i];
    n += w * (total - notRight);
    for (let i = p + 1; i <= size; i += i & -i) tree[i] += w;
    total += w;
  }
  return n;
}

// --- places

// The gap a row keeps between the centres of two neighbours.
function gapBetween(g, a, b) {
  const gap = g.w[a] === 0 || g.w[b] === 0 ? GAP_POINT : GAP_BOX;
  return g.w[a] / 2 + gap + g.w[b] / 2;
}

// Centres: each row packed about x = 0, then sweeps down and up that move
// every node towards the mean of its neighbours in the row before, as near
// as the row's gaps allow (a parent over its children, a passing point in
// line with its link) and within rowWidth about x = 0, so that the rows a
// wide level wraps into stay one above the other and the drawing no wider
// than its rows; the last sweep goes down, closing the gaps that a parent
// moved over its children opened beside it.
function placeRows(g) {
  const cx = new Float64Array(g.w.length);
  for (const row of g.rows) {
    let at = 0;
    row.forEach((v, k) => {
      if (k > 0) at += gapBetween(g, row[k - 1], v);
      cx[v] = at;
    });
    for (const v of row) cx[v] -= at / 2;
  }
  const last = g.rows.length - 1;
  for (let round = 0; round < PLACE_ROUNDS; round++) {
    for (let r = 1; r <= last; r++) fitRow(g, g.rows[r], g.up, cx);
    for (let r = last - 1; r >= 0; r--) fitRow(g, g.rows[r], g.down, cx);
  }
  for (let r = 1; r <= last; r++) fitRow(g, g.rows[r], g.up, cx);
  g.cx = cx;
  // Each trunk is held upright where its points are on the whole, and the
  // rows fit again around it (where two trunks want each other's places,
  // the fit keeps the order and bends them).
  if (g.trunks.length === 0) return;
  g.pin = new Float64Array(g.w.length).fill(NaN);
  for (const t of g.trunks) {
    let sum = 0;
    let n = 0;
    for (const p of t.points) {
      if (p === undefined) continue;
      sum += cx[p];
      n++;
    }
    for (const p of t.points) if (p !== undefined) g.pin[p] = sum / n;
  }
  for (let r = 1; r <= last; r++) fitRow(g, g.rows[r], g.up, cx);
  for (let r = last - 1; r >= 0; r--) fitRow(g, g.rows[r], g.down, cx);
  for (let r = 1; r <= last; r++) fitRow(g, g.rows[r], g.up, cx);
}

// The places of a row's nodes nearest (least squares, weighted) to the
// means of their neighbours, keeping the order and the gaps, the row's
// boxes within g.halfWidth of x = 0 (centred there when wider; a passing
// point beyond its row's last box stands its gap further): pool adjacent
// violators on the places less the gaps before them, each pool then held
// within the bounds that keep the row's ends inside (with the order kept,
// the bounded fit is the unbounded one clamped).
function fitRow(g, row, neighbours, cx) {
  const n = row.length;
  if (n === 0) return;
  if (g.fit === undefined || g.fit.offset.length < n) {
    const size = Math.max(2 * n, 64);
    g.fit = {offset: new Float64Array(size), weight: new Float64Array(size), sum: new Float64Array(size), count: new Int32Array(size)};
  }
  const {offset, weight: bw, sum: bs, count: bc} = g.fit;
  const width = g.w;
  const pin = g.pin;
  offset[0] = 0;
  for (let k = 1; k < n; k++) offset[k] = offset[k - 1] + gapBetween(g, row[k - 1], row[k]);
  let blocks = 0; // pools: bw, bs and bc [0, blocks)
  for (let k = 0; k < n; k++) {
    const v = row[k];
    const list = neighbours[v];
    const count = list.length;
    let want = cx[v];
    if (count > 0) {
      want = 0;
      for (let j = 0; j < count; j++) want += cx[list[j]];
      want /= count;
    }
    let weight = (width[v] === 0 ? POINT_WEIGHT : 1) * (count > 0 ? 1 : 0.5);
    if (pin !== undefined && pin[v] === pin[v]) {
      want = pin[v];
      weight = PIN_WEIGHT;
    }
    let w = weight;
    let sum = weight * (want - offset[k]);
    let pooled = 1;
    while (blocks > 0 && bs[blocks - 1] / bw[blocks - 1] > sum / w) {
      blocks--;
      w += bw[blocks];
      sum += bs[blocks];
      pooled += bc[blocks];
    }
    bw[blocks] = w;
    bs[blocks] = sum;
    bc[blocks] = pooled;
    blocks++;
  }
  let first = 0;
  let last = n - 1;
  while (first < last && g.w[row[first]] === 0) first++;
  while (last > first && g.w[row[last]] === 0) last--;
  let lo = -g.halfWidth + g.w[row[first]] / 2 - offset[first];
  let hi = g.halfWidth - g.w[row[last]] / 2 - offset[last];
  if (lo > hi) lo = hi = (lo + hi) / 2;
  for (let b = 0, k = 0; b < blocks; b++) {
    const at = Math.min(hi, Math.max(lo, bs[b] / bw[b]));
    for (let j = 0; j < bc[b]; j++, k++) cx[row[k]] = at + offset[k];
  }
}

// The drawing moved so that its boxes' extent is centred on x = 0.
function centre(g) {
  let x0 = Infinity;
  let x1 = -Infinity;
  for (let v = 0; v < g.w.length; v++) {
    x0 = Math.min(x0, g.cx[v] - g.w[v] / 2);
    x1 = Math.max(x1, g.cx[v] + g.w[v] / 2);
  }
  if (!(x0 <= x1)) return;
  const mid = (x0 + x1) / 2;
  for (let v = 0; v < g.w.length; v++) g.cx[v] -= mid;
}

// Rows top to bottom: a row as tall as its tallest box, its boxes' tops on
// its top; GAP_ROW between the rows of a level, GAP_LEVEL between levels.
function placeLevels(g) {
  g.top = new Float64Array(g.rows.length);
  g.height = new Float64Array(g.rows.length);
  let y = 0;
  g.rows.forEach((row, r) => {
    // A fan row stands near the trunk's side, so that its links spread
    // over the longer stretch: near the row above for links down to the
    // row below, near the row below for links up to the row above.
    const gap = g.rowLevel[r] === g.rowLevel[r - 1] ? GAP_ROW : GAP_LEVEL;
    const far = Math.max(FAN_SPREAD, gap - FAN_STUB);
    if (g.fan[r]) y += g.fan[r] & FAN_DOWN ? FAN_STUB : far;
    else if (g.fan[r - 1]) y += g.fan[r - 1] & FAN_DOWN ? far : FAN_STUB;
    else if (r > 0) y += gap;
    let h = 0;
    for (const v of row) h = Math.max(h, g.h[v]);
    g.top[r] = y;
    g.height[r] = h;
    y += h;
  });
}

// --- routes

// A link's points from its lower end's top up to its upper end's bottom:
// along its trunk, if it has one; then the last stretch rises straight to
// the upper end's bottom, upright from below the row where it would cross
// what stands beside a box shorter than the row.
function route(g, path, shares) {
  const {lower, upper, trunk} = path;
  const points = [[g.cx[lower], g.top[g.row[lower]]]];
  // Of a link that shares its trunk's stretches, the point where it joins
  // or leaves the trunk stays one (a later point never replaces it).
  let fence = 0;
  const add = (x, y) => {
    const n = points.length;
    const [px, py] = points[n - 1];
    if (px === x && py === y) return;
    const inLine = n - 1 > fence && ((points[n - 2][0] === px && px === x) || (points[n - 2][1] === py && py === y));
    if (inLine) points[n - 1] = [x, y];
    else points.push([x, y]);
  };
  const r = g.row[upper];
  const end = [g.cx[upper], g.top[r] + g.h[upper]];
  if (trunk !== null) {
    alongTrunk(g, path, add, () => {
      path.join = points.length - 1;
      if (shares) fence = path.join;
    });
  }
  const from = points[points.length - 1];
  if (g.h[upper] < g.height[r] && crossesRow(g, r, upper, from, end)) {
    add(end[0], Math.max(g.top[r] + g.height[r], end[1] + HEAD_ROOM));
  }
  add(end[0], end[1]);
  return points;
}

// A link's way along its trunk: each passing point crosses its row
// upright, in its gap (one upright line for an upright trunk); joined()
// once the point where the link joins the trunk (from its lower end) or
// leaves it (for its upper end) is added, the end of the part that other
// links along the trunk share.
function alongTrunk(g, path, add, joined) {
  const trunk = path.trunk;
  const first = g.row[path.lower] - 1;
  const last = g.row[path.upper] + 1;
  if (trunk.upright) {
    const x = g.cx[trunk[first]];
    add(x, g.top[first] + g.height[first]);
    if (trunk.downwards) joined();
    add(x, g.top[last]);
    if (!trunk.downwards) joined();
    return;
  }
  for (let k = first; k >= last; k--) {
    const x = g.cx[trunk[k]];
    add(x, g.top[k] + g.height[k]);
    if (k === first && trunk.downwards) joined();
    if (g.height[k] > 0) add(x, g.top[k]);
  }
  if (!trunk.downwards) joined();
}

// Each trunk whose points all lie within a few pixels of one upright line
// is put on it: the passing points keep clear of what is beside them (half
// their gap or more), and the links along it draw one straight stretch.
function straighten(g) {
  for (const t of g.trunks) {
    let lo = Infinity;
    let hi = -Infinity;
    for (const p of t.points) {
      if (p === undefined) continue;
      lo = Math.min(lo, g.cx[p]);
      hi = Math.max(hi, g.cx[p]);
    }
    if (!(hi - lo <= GAP_POINT / 2)) continue;
    const mid = (lo + hi) / 2;
    for (const p of t.points) if (p !== undefined) g.cx[p] = mid;
    t.points.upright = true;
  }
}

// Whether the line from a to b crosses, below the top of row r, a node of
// that row other than skip (a box, or a passing point's upright line).
function crossesRow(g, r, skip, a, b) {
  const row = g.rows[r];
  const top = g.top[r];
  const bottom = top + g.height[r];
  for (const v of row) {
    if (v === skip) continue;
    const x0 = g.cx[v] - g.w[v] / 2 - 1;
    const x1 = g.cx[v] + g.w[v] / 2 + 1;
    const y1 = g.w[v] === 0 ? bottom : top + g.h[v];
    if (segmentMeetsRect(a, b, x0, top, x1, y1)) return true;
  }
  return false;
}

// Whether the segment from a to b meets the rectangle (Liang-Barsky).
export function segmentMeetsRect(a, b, x0, y0, x1, y1) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  let t0 = 0;
  let t1 = 1;
  const edges = [[-dx, a[0] - x0], [dx, x1 - a[0]], [-dy, a[1] - y0], [dy, y1 - a[1]]];
  for (const [p, q] of edges) {
    if (p === 0) {
      if (q < 0) return false;
      continue;
    }
    const t = q / p;
    if (p < 0) t0 = Math.max(t0, t);
    else t1 = Math.min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

function extent(graph, x, y, routes) {
  if (graph.count === 0) return {x0: 0, y0: 0, x1: 0, y1: 0};
  let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
  for (let i = 0; i < graph.count; i++) {
    x0 = Math.min(x0, x[i]);
    y0 = Math.min(y0, y[i]);
    x1 = Math.max(x1, x[i] + graph.w[i]);
    y1 = Math.max(y1, y[i] + graph.h[i]);
  }
  for (const points of routes) {
    for (const [px, py] of points ?? []) {
      x0 = Math.min(x0, px);
      x1 = Math.max(x1, px);
      y0 = Math.min(y0, py);
      y1 = Math.max(y1, py);
    }
  }
  return {x0, y0, x1, y1};
}
