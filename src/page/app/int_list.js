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

  // The items, as a view of the list's storage.
  done() {
    return this.items.subarray(0, this.length);
  }
}
