// The hierarchy as the filters leave it: the hidden prototypes taken out,
// and a path through hidden ones standing for one link, with the number of
// hidden prototypes it passes. The outlines and the family view read the
// hierarchy through it.

const NO_ONE = Object.freeze([]);

// FilteredGraph: parents(i) and children(i), the prototypes shown next to
// i (through hidden ones where there are), via(child, parent) the hidden
// prototypes a link passes, hiddenChildren(i) the hidden children of i.
// Where no hidden prototype is next to i, the arrows' own lists (repeats
// and self-parents as the data block has them); elsewhere each list is
// found once, breadth first through the hidden prototypes, and kept.
export class FilteredGraph {
  // d: the diagram (diagram.js); hidden: a flag a box, or null.
  constructor(d, hidden) {
    this.d = d;
    this.hidden = hidden;
    this.up = new Map(); // i -> {list, via: Map(parent -> hidden passed), met: hidden ones met}
    this.down = new Map();
    this.seen = hidden ? new Int32Array(d.count) : null;
    this.stamp = 0;
  }

  isHidden(i) {
    return this.hidden !== null && this.hidden[i] === 1;
  }

  rawParents(i) {
    const d = this.d;
    return d.arrowParent.subarray(d.firstArrow[i], d.firstArrow[i + 1]);
  }

  rawChildren(i) {
    const d = this.d;
    return d.children.subarray(d.firstChild[i], d.firstChild[i + 1]);
  }

  parents(i) {
    return this.side(this.up, i, (j) => this.rawParents(j)).list;
  }

  children(i) {
    return this.side(this.down, i, (j) => this.rawChildren(j)).list;
  }

  // The hidden prototypes the link from child to parent passes (0: none).
  via(child, parent) {
    return this.side(this.up, child, (j) => this.rawParents(j)).via?.get(parent) ?? 0;
  }

  // The hidden prototypes met going up from i (or down), up to the first
  // shown ones.
  hiddenAbove(i) {
    return this.side(this.up, i, (j) => this.rawParents(j)).met;
  }

  hiddenBelow(i) {
    return this.side(this.down, i, (j) => this.rawChildren(j)).met;
  }

  // i's distinct hidden children.
  hiddenChildren(i) {
    if (this.hidden === null) return 0;
    return new Set(Array.from(this.rawChildren(i)).filter((c) => this.hidden[c] === 1)).size;
  }

  // Whether a list holds a hidden prototype other than i.
  holdsHidden(list, i) {
    for (const v of list) if (this.hidden[v] === 1 && v !== i) return true;
    return false;
  }

  // The prototypes shown next to i on one side, the nearest first: a
  // shown neighbour as it is, a hidden one passed through, breadth first,
  // each once.
  side(cache, i, next) {
    const near = next(i);
    if (this.hidden === null || !this.holdsHidden(near, i)) return { list: near, via: null, met: NO_ONE };
    let found = cache.get(i);
    if (found !== undefined) return found;
    const hidden = this.hidden;
    const seen = this.seen;
    const stamp = ++this.stamp;
    found = { list: [], via: new Map(), met: [] };
    let frontier = [i];
    for (let passed = 0; frontier.length > 0; passed++) {
      const further = [];
      for (const u of frontier) {
        for (const v of next(u)) {
          if (hidden[v] === 1 && v !== i) {
            if (seen[v] === stamp) continue;
            seen[v] = stamp;
            found.met.push(v);
            further.push(v);
          } else if (!found.via.has(v)) {
            found.via.set(v, passed);
            found.list.push(v);
          }
        }
      }
      frontier = further;
    }
    cache.set(i, found);
    return found;
  }
}
