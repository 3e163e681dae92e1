// The search by name: the boxes whose name holds a text, in any case,
// ranked (ranking.js): the name itself, then names that start with it,
// then names where a word starts with it, then the others; shorter names
// first within each, then natural order.

import {NameGrams, shortMatches} from "./name_grams.js";
import {MATCH_CLASSES, matchClass, rankOrder} from "./ranking.js";
import {SlicedJob, sortInSlices} from "./sliced_work.js";

const LOWER_STEP = 2048; // names lower-cased between two yields

// NameSearch: the names lower-cased once and every box in the order of
// rank within a class of match, made in slices (index() starts them); a
// search before they are done tries every name.
export class NameSearch {
  // names: one a box, as the data block has them; options: SlicedJob's.
  constructor(names, options) {
    this.names = names;
    this.lower = null;
    this.order = null; // the boxes, by rank within a class
    this.rankOf = null; // box -> its place in order
    this.last = null; // {needle, matching}: the last search's text and matches
    this.grams = null; // the short pieces of the names (name_grams.js), the last part made
    this.job = new SlicedJob(this.build(), options);
  }

  * build() {
    const names = this.names;
    if (this.lower === null) {
      const lower = new Array(names.length);
      for (let i = 0; i < names.length; i++) {
        lower[i] = String(names[i]).toLowerCase();
        if (i % LOWER_STEP === LOWER_STEP - 1) yield;
      }
      this.lower ??= lower;
    }
    const lower = this.lower;
    const order = Int32Array.from({ length: names.length }, (_, i) => i);
    yield* sortInSlices(order, rankOrder(lower, names));
    const rankOf = new Int32Array(names.length);
    for (let k = 0; k < order.length; k++) rankOf[order[k]] = k;
    this.order = order;
    this.rankOf = rankOf;
    const grams = new NameGrams();
    yield* grams.build(lower, order);
    this.grams = grams;
  }

  // Starts the slices; onDone, once they are over.
  index(onDone) {
    this.job.start();
    if (onDone) this.job.onDone(onDone);
  }

  // The names lower-cased, at once if the slices have not got that far.
  lowerNames() {
    this.lower ??= this.names.map((name) => String(name).toLowerCase());
    return this.lower;
  }

  ready() {
    this.job.finish();
    return this;
  }

  // The matches of text: {count, boxes}, boxes the first `limit` of them
  // in rank order.
  search(text, limit = Infinity) {
    const needle = String(text).toLowerCase();
    if (!this.job.done) return this.searchUnindexed(needle, limit);
    const lower = this.lower;
    if (needle.length > 0 && needle.length <= 2) {
      const found = shortMatches(this.grams, lower, needle, limit);
      this.last = { needle, matching: found.matching };
      return { count: found.count, boxes: found.boxes };
    }
    const within = this.candidates(needle);
    const matching = new Int32Array(within.length);
    const classes = Array.from({ length: MATCH_CLASSES }, () => []);
    let count = 0;
    for (let k = 0; k < within.length; k++) {
      const i = within[k];
      const c = matchClass(lower[i], needle);
      if (c < 0) continue;
      matching[count++] = i;
      if (classes[c].length < limit) classes[c].push(i);
    }
    this.last = { needle, matching: matching.subarray(0, count) };
    return { count, boxes: classes.flat().slice(0, limit) };
  }

  // The same search while the index is still being made, without waiting
  // for it (a task of its own would take a few hundred milliseconds at
  // 100,000 names): every name tried, and the matches of each class sorted
  // by rank, as many classes as the first `limit` need.
  searchUnindexed(needle, limit) {
    const lower = this.lowerNames();
    const classes = Array.from({ length: MATCH_CLASSES }, () => []);
    for (let i = 0; i < lower.length; i++) {
      const c = matchClass(lower[i], needle);
      if (c >= 0) classes[c].push(i);
    }
    const byRank = rankOrder(lower, this.names);
    const boxes = [];
    for (const list of classes) {
      if (boxes.length >= limit) break;
      boxes.push(...list.sort(byRank).slice(0, limit - boxes.length));
    }
    return { count: classes.reduce((n, list) => n + list.length, 0), boxes };
  }

  // The boxes that can hold needle, in rank order: those that held the
  // last text searched when needle holds it (a text typed on), else those
  // that hold its rarest pair of characters.
  candidates(needle) {
    const last = this.last;
    if (last && needle.includes(last.needle)) return last.matching;
    return needle.length >= 2 ? this.grams.candidates(needle) : this.order;
  }

  // Every box whose name holds text, in rank order.
  find(text) {
    return this.search(text).boxes;
  }
}
