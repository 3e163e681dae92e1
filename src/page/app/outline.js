// The hierarchy outline's model: the inheritance graph as a tree of names,
// each prototype under each of its parents, with its number of descendants;
// the hidden prototypes left out (filtered_graph.js).

import {isIsolated} from "./filters.js";
import {naturalOrder} from "./ranking.js";
import {collapse} from "./shown_text.js";

const COUNT_BUDGET = 400000; // steps of descendant counting a draw may take
const ROOT_BUDGET = 8000000; // steps the roots' counts may take before the first draw
const CYCLE_MARK = "\u21ba above"; // a row whose prototype is already on its path
export const ISOLATED_ROW = -1; // the key of the row that gathers the isolated prototypes

// Outline: what the hierarchy's tree view shows.
// - Roots: the prototypes with no parent but themselves, and then, for the
//   prototypes that only cycles lead to, the first by name of each such
//   group, so that every prototype has a row; the most descendants first,
//   then by name. The isolated prototypes (no parent and no child but
//   themselves) are not roots: one row after them gathers them.
// - Children: a prototype's distinct children, by name. A child that is
//   the row's prototype or one above it (a cycle) is shown, marked, and
//   does not open.
// - Counts: a prototype's descendants, the distinct prototypes shown that
//   lie below it, itself excluded; counted on demand, each once.
// - First path of a prototype: a shortest path to it from a root, taking
//   at each step up the parent first by name.
// Names are in natural order (ranking.js). graph: the hierarchy as the
// filters leave it (filtered_graph.js): hidden prototypes have no row.
export class Outline {
  constructor(diagram, graph, onChoose) {
    this.d = diagram;
    this.graph = graph;
    this.onChoose = onChoose;
    const n = diagram.count;
    this.counts = new Int32Array(n).fill(-1);
    this.seen = new Int32Array(n);
    this.stamp = 0;
    this.stack = new Int32Array(n);
    this.budget = COUNT_BUDGET;
    this.rootList = null;
    this.isolated = null;
    this.depth = null;
    this.byName = naturalOrder(diagram.names);
  }

  shown(i) {
    return !this.graph.isHidden(i);
  }

  hasParent(i) {
    const d = this.d;
    for (let e = d.firstArrow[i]; e < d.firstArrow[i + 1]; e++) {
      const p = d.arrowParent[e];
      if (p !== i && this.shown(p)) return true;
    }
    for (const p of this.graph.parents(i)) if (p !== i) return true;
    return false;
  }

  // The roots (and the isolated prototypes apart), and every prototype's
  // depth: its distance from the nearest root, found breadth first (-1
  // until reached).
  findRoots() {
    const n = this.d.count;
    const depth = new Int32Array(n).fill(-1);
    const roots = [];
    const isolated = [];
    for (let i = 0; i < n; i++) {
      if (!this.shown(i)) continue;
      if (isIsolated(this.d, i)) isolated.push(i);
      else if (!this.hasParent(i)) roots.push(i);
    }
    for (const i of isolated) depth[i] = 1;
    this.reach(roots, depth);
    const unreached = [];
    for (let i = 0; i < n; i++) if (depth[i] < 0 && this.shown(i)) unreached.push(i);
    unreached.sort(this.byName);
    for (const i of unreached) {
      if (depth[i] >= 0) continue;
      roots.push(i);
      this.reach([i], depth);
    }
    this.depth = depth;
    this.isolated = isolated.sort(this.byName);
    this.rootList = this.byDescendants(roots);
  }

  // The roots, the most descendants first, then by name. Counting them all
  // is bounded: a tree where many roots share one huge set of descendants
  // leaves the rest, by name, after those counted.
  byDescendants(roots) {
    this.budget = ROOT_BUDGET;
    const counted = [];
    const rest = [];
    for (const i of roots) (this.count(i) === null ? rest : counted).push(i);
    counted.sort((a, b) => this.counts[b] - this.counts[a] || this.byName(a, b));
    return counted.concat(rest.sort(this.byName));
  }

  reach(from, depth) {
    const queue = this.stack;
    let tail = 0;
    for (const i of from) {
      depth[i] = 0;
      queue[tail++] = i;
    }
    for (let head = 0; head < tail; head++) {
      const b = queue[head];
      const children = this.childList(b);
      for (let k = children.first; k < children.end; k++) {
        const c = children.list[k];
        if (depth[c] >= 0) continue;
        depth[c] = depth[b] + 1;
        queue[tail++] = c;
      }
    }
  }

  // b's children as a range of a list: the diagram's own table where
  // nothing is hidden (no list made a prototype).
  childList(b) {
    const d = this.d;
    if (this.graph.hidden === null) return { list: d.children, first: d.firstChild[b], end: d.firstChild[b + 1] };
    const list = this.graph.children(b);
    return { list, first: 0, end: list.length };
  }

  // The root with the most descendants (the first row), or -1 when no
  // root has any.
  topRoot() {
    if (this.rootList === null) this.findRoots();
    const i = this.rootList.length > 0 ? this.rootList[0] : -1;
    return i >= 0 && this.counts[i] > 0 ? i : -1;
  }

  // --- the tree view's model

  roots() {
    if (this.rootList === null) this.findRoots();
    const rows = this.rootList.map((i) => ({ key: i, leaf: !this.hasChildren(i) }));
    if (this.isolated.length > 0) rows.push({ key: ISOLATED_ROW, leaf: false });
    return rows;
  }

  // The rows that open and close with Enter, as a folder would.
  isGroup(key) {
    return key === ISOLATED_ROW;
  }

  hasChildren(i) {
    return this.graph.children(i).length > 0;
  }

  kids(row, isAbove) {
    if (row.key === ISOLATED_ROW) return this.isolated.map((i) => ({ key: i, leaf: true, mark: "" }));
    const stamp = ++this.stamp;
    const list = [];
    for (const c of this.graph.children(row.key)) {
      if (this.seen[c] === stamp) continue;
      this.seen[c] = stamp;
      list.push(c);
    }
    list.sort(this.byName);
    return list.map((c) => {
      const cycle = isAbove(c);
      return { key: c, leaf: cycle || !this.hasChildren(c), mark: cycle ? CYCLE_MARK : "" };
    });
  }

  label(i) {
    if (i === ISOLATED_ROW) return `${this.isolated.length.toLocaleString("en-US")} without relatives`;
    return collapse(this.d.names[i]) || "(no name)";
  }

  beginDraw() {
    this.budget = COUNT_BUDGET;
  }

  count(i) {
    if (i === ISOLATED_ROW) return "";
    if (this.counts[i] < 0) {
      if (this.budget <= 0) return null;
      this.counts[i] = this.descendants(i);
    }
    return String(this.counts[i]);
  }

  // Distinct prototypes shown below i, itself excluded, with an explicit
  // stack (through the hidden ones, which are not counted); each prototype
  // is pushed once, so the stack never holds more than all of them.
  descendants(i) {
    const d = this.d;
    const seen = this.seen;
    const stack = this.stack;
    const stamp = ++this.stamp;
    seen[i] = stamp;
    stack[0] = i;
    let top = 1;
    let found = 0;
    let steps = 0;
    while (top > 0) {
      const b = stack[--top];
      const end = d.firstChild[b + 1];
      steps += end - d.firstChild[b] + 1;
      for (let k = d.firstChild[b]; k < end; k++) {
        const c = d.children[k];
        if (seen[c] === stamp) continue;
        seen[c] = stamp;
        if (this.shown(c)) found++;
        stack[top++] = c;
      }
    }
    this.budget -= steps;
    return found;
  }

  activate(row) {
    this.onChoose(row.key);
  }

  // The keys from a root down to prototype i (see the class comment); an
  // isolated prototype lies in the row that gathers them.
  firstPath(i) {
    if (this.depth === null) this.findRoots();
    if (isIsolated(this.d, i)) return [ISOLATED_ROW, i];
    const depth = this.depth;
    const path = [i];
    for (let b = i; depth[b] > 0;) {
      let best = -1;
      for (const p of this.graph.parents(b)) {
        if (depth[p] === depth[b] - 1 && (best < 0 || this.byName(p, best) < 0)) best = p;
      }
      if (best < 0) break;
      path.push(best);
      b = best;
    }
    return path.reverse();
  }
}
