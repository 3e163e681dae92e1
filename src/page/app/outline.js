// The hierarchy outline's model: the inheritance graph as a tree of names,
// each prototype under each of its parents, with its number of descendants.

import {collapse} from "./shown_text.js";

const COUNT_BUDGET = 400000; // steps of descendant counting a draw may take
const CYCLE_MARK = "\u21ba above"; // a row whose prototype is already on its path

// Outline: what the hierarchy's tree view shows.
// - Roots: the prototypes with no parent but themselves, and then, for the
//   prototypes that only cycles lead to, the first by name of each such
//   group, so that every prototype has a row; all sorted by name.
// - Children: a prototype's distinct children, sorted by name. A child that
//   is the row's prototype or one above it (a cycle) is shown, marked, and
//   does not open.
// - Counts: a prototype's descendants, the distinct prototypes reachable
//   downwards, itself excluded; counted on demand, each once.
// - First path of a prototype: a shortest path to it from a root, taking
//   at each step up the parent first by name.
export class Outline {
  constructor(diagram, onChoose) {
    this.d = diagram;
    this.onChoose = onChoose;
    const n = diagram.count;
    this.counts = new Int32Array(n).fill(-1);
    this.seen = new Int32Array(n);
    this.stamp = 0;
    this.stack = new Int32Array(n);
    this.budget = COUNT_BUDGET;
    this.rootList = null;
    this.depth = null;
    this.byName = (a, b) => {
      const x = diagram.names[a];
      const y = diagram.names[b];
      return x < y ? -1 : x > y ? 1 : a - b;
    };
  }

  hasParent(i) {
    const d = this.d;
    for (let e = d.firstArrow[i]; e < d.firstArrow[i + 1]; e++) if (d.arrowParent[e] !== i) return true;
    return false;
  }

  // The roots, and every prototype's depth: its distance from the nearest
  // root, found breadth first (-1 until reached).
  findRoots() {
    const n = this.d.count;
    const depth = new Int32Array(n).fill(-1);
    const roots = [];
    for (let i = 0; i < n; i++) if (!this.hasParent(i)) roots.push(i);
    this.reach(roots, depth);
    const unreached = [];
    for (let i = 0; i < n; i++) if (depth[i] < 0) unreached.push(i);
    unreached.sort(this.byName);
    for (const i of unreached) {
      if (depth[i] >= 0) continue;
      roots.push(i);
      this.reach([i], depth);
    }
    this.depth = depth;
    this.rootList = roots.sort(this.byName);
  }

  reach(from, depth) {
    const d = this.d;
    const queue = this.stack;
    let tail = 0;
    for (const i of from) {
      depth[i] = 0;
      queue[tail++] = i;
    }
    for (let head = 0; head < tail; head++) {
      const b = queue[head];
      for (let k = d.firstChild[b]; k < d.firstChild[b + 1]; k++) {
        const c = d.children[k];
        if (depth[c] >= 0) continue;
        depth[c] = depth[b] + 1;
        queue[tail++] = c;
      }
    }
  }

  // --- the tree view's model

  roots() {
    if (this.rootList === null) this.findRoots();
    return this.rootList.map((i) => ({ key: i, leaf: !this.hasChildren(i) }));
  }

  hasChildren(i) {
    return this.d.firstChild[i + 1] > this.d.firstChild[i];
  }

  kids(row, isAbove) {
    const d = this.d;
    const stamp = ++this.stamp;
    const list = [];
    for (let k = d.firstChild[row.key]; k < d.firstChild[row.key + 1]; k++) {
      const c = d.children[k];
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
    return collapse(this.d.names[i]) || "(no name)";
  }

  beginDraw() {
    this.budget = COUNT_BUDGET;
  }

  count(i) {
    if (this.counts[i] < 0) {
      if (this.budget <= 0) return null;
      this.counts[i] = this.descendants(i);
    }
    return String(this.counts[i]);
  }

  // Distinct prototypes reachable downwards, itself excluded, with an
  // explicit stack; each prototype is pushed once, so the stack never holds
  // more than all of them.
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
        found++;
        stack[top++] = c;
      }
    }
    this.budget -= steps;
    return found;
  }

  activate(row) {
    this.onChoose(row.key);
  }

  // The keys from a root down to prototype i (see the class comment).
  firstPath(i) {
    if (this.depth === null) this.findRoots();
    const d = this.d;
    const depth = this.depth;
    const path = [i];
    for (let b = i; depth[b] > 0;) {
      let best = -1;
      for (let e = d.firstArrow[b]; e < d.firstArrow[b + 1]; e++) {
        const p = d.arrowParent[e];
        if (depth[p] === depth[b] - 1 && (best < 0 || this.byName(p, best) < 0)) best = p;
      }
      if (best < 0) break;
      path.push(best);
      b = best;
    }
    return path.reverse();
  }
}
