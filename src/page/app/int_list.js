// A list of 32-bit integers that grows as it is appended to, for the
// indexes the page makes (ten thousands of lists, millions of items: typed
// arrays, not arrays of numbers).

export class IntList {
  constructor(capacity = 8) {
    this.items = new Int32Array(capacity);
    this.length = 0;
  }

  push(v) {
    if (this.length === this.items.length) {
      const grown = new Int32Array(2 * this.items.length);
      grown.set(this.items);
      this.items = grown;
    }
    this.items[this.length++] = v;
  }

  // The items, in an array of their own size (a view of the storage would
  // keep up to twice as much memory for as long as the list is kept).
  done() {
    return this.length === this.items.length ? this.items : this.items.slice(0, this.length);
  }
}
