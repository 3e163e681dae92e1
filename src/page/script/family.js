// The selected prototype's family: its ancestors and descendants and the
// arrows on the paths between them.

const ANCESTOR = 1;
const DESCENDANT = 2;
const SELF = 4;

// Family: the selected box's ancestors and descendants, found with explicit
// stacks (chains can be far deeper than the call stack) and a visited mark,
// so a box that is its own ancestor ends the walk.

class Family {
  constructor(diagram) {
    this.d = diagram;
    this.flags = new Uint8Array(diagram.count);
    this.selected = -1;
    this.members = [];
    this.arrows = [];
  }

  clear() {
    for (const i of this.members) this.flags[i] = 0;
    this.members = [];
    this.arrows = [];
    this.selected = -1;
  }

  select(i) {
    this.clear();
    this.selected = i;
    this.walk(i, ANCESTOR, (b, visit) => {
      for (let e = this.d.firstArrow[b]; e < this.d.firstArrow[b + 1]; e++) visit(this.d.arrowParent[e]);
    });
    this.walk(i, DESCENDANT, (b, visit) => {
      for (let k = this.d.firstChild[b]; k < this.d.firstChild[b + 1]; k++) visit(this.d.children[k]);
    });
    if (this.flags[i] === 0) this.members.push(i);
    this.flags[i] |= SELF;
    this.collectArrows();
  }

  walk(from, flag, neighbours) {
    const stack = [from];
    const visit = (b) => {
      if (this.flags[b] & flag) return;
      if (this.flags[b] === 0) this.members.push(b);
      this.flags[b] |= flag;
      stack.push(b);
    };
    while (stack.length > 0) neighbours(stack.pop(), visit);
  }

  // An arrow lies on a path of the family when it leads from the selected
  // box or an ancestor to an ancestor, or from a descendant to the selected
  // box or a descendant.
  isFamilyArrow(e) {
    const c = this.flags[this.d.arrowChild[e]];
    const p = this.flags[this.d.arrowParent[e]];
    return ((c & (ANCESTOR | SELF)) !== 0 && (p & ANCESTOR) !== 0) ||
      ((c & DESCENDANT) !== 0 && (p & (DESCENDANT | SELF)) !== 0);
  }

  collectArrows() {
    for (const b of this.members) {
      for (let e = this.d.firstArrow[b]; e < this.d.firstArrow[b + 1]; e++) {
        if (this.isFamilyArrow(e)) this.arrows.push(e);
      }
    }
  }

  active() {
    return this.selected >= 0;
  }
}
