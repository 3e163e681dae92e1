// The search by name: the boxes whose name holds a text,
// case-insensitively, in box order.

export class NameSearch {
  // names: one a box, as the data block has them.
  constructor(names) {
    // Lower-cased once so a search is one indexOf a name.
    this.lowerNames = names.map((name) => name.toLowerCase());
  }

  find(text) {
    const needle = String(text).toLowerCase();
    const lower = this.lowerNames;
    const out = [];
    for (let i = 0; i < lower.length; i++) {
      if (lower[i].indexOf(needle) !== -1) out.push(i);
    }
    return out;
  }
}
