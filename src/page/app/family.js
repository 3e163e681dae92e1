// The selected prototype's family: its ancestors and descendants and the
// arrows on the paths between them; or a lit set of boxes (a folder's), drawn
// the same way, with the arrows between them.

// A box's flags (a box can be both an ancestor and a descendant, on a
// cycle).
export const ANCESTOR = 1;
export const DESCENDANT = 2;
export const SELF = 4;
const LIT = 8;

// Family: the selected box's ancestors and descendants, found with explicit
// stacks (chains can be far deeper than the call stack) and a visited mark,
// so a box that is its own ancestor ends the walk.

export class Family {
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
    this.lit = false;
  }

  // Lights the boxes (each once) and dims the rest, with no selection.
  light(boxes) {
    this.clear();
    this.lit = true;
    for (const i of boxes) {
      if (this.flags[i] !== 0) continue;
      this.flags[i] = LIT;
      this.members.push(i);
    }
    this.collectArrows();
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
  // A lit set's arrows are those between two of its boxes.
  isFamilyArrow(e) {
    const c = this.flags[this.d.arrowChild[e]];
    const p = this.flags[this.d.arrowParent[e]];
    return (c & p & LIT) !== 0 || ((c & (ANCESTOR | SELF)) !== 0 && (p & ANCESTOR) !== 0) ||
      ((c & DESCENDANT) !== 0 && (p & (DESCENDANT | SELF)) !== 0);
  }

  collectArrows() {
    for (const b of this.members) {
      for (let e = this.d.firstArrow[b]; e < this.d.firstArrow[b + 1]; e++) {
        if (this.isFamilyArrow(e)) this.arrows.push(e);
      }
    }
  }

  // Whether the drawing dims what is not in the family (or the lit set).
  active() {
    return this.selected >= 0 || this.lit;
  }
}
