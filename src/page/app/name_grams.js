// The names' short pieces, for the searches a reader starts with: for each
// text of one or two characters, the names that hold it, those that start
// with it and those where a word starts with it, each list in rank order
// (name_search.js); a longer text is looked for among the names that hold
// the rarest pair of characters it holds.

import {IntList} from "./int_list.js";
import {MATCH_INSIDE, continuesWord, matchClass} from "./ranking.js";

const NAME_STEP = 256; // names read between two yields
const NONE = new Int32Array(0);

// NameGrams: made in slices (build(lower, order) yields); holds(text),
// starts(text), wordStarts(text): the lists of a text of one or two
// characters (lower-cased), empty when no name has it.
export class NameGrams {
  constructor() {
    this.lists = [new Map(), new Map(), new Map()]; // holds, starts, word starts
  }

  * build(lower, order) {
    for (let k = 0; k < order.length; k++) {
      const i = order[k];
      const s = lower[i];
      for (let p = 0; p < s.length; p++) {
        const wordStart = p > 0 && !continuesWord(s.charCodeAt(p - 1));
        for (const g of p + 1 < s.length ? [s[p], s.slice(p, p + 2)] : [s[p]]) {
          this.add(0, g, i, k);
          if (p === 0) this.add(1, g, i, k);
          if (wordStart) this.add(2, g, i, k);
        }
      }
      if (k % NAME_STEP === NAME_STEP - 1) yield;
    }
    for (const lists of this.lists) for (const [g, list] of lists) lists.set(g, list.done());
  }

  // Lists name i (the k-th in rank order) under gram g in list `which`,
  // once (last: the rank of the last name the list took).
  add(which, g, i, k) {
    let list = this.lists[which].get(g);
    if (list === undefined) {
      list = new IntList();
      list.last = -1;
      this.lists[which].set(g, list);
    }
    if (list.last === k) return;
    list.last = k;
    list.push(i);
  }

  holds(text) {
    return this.lists[0].get(text) || NONE;
  }

  starts(text) {
    return this.lists[1].get(text) || NONE;
  }

  wordStarts(text) {
    return this.lists[2].get(text) || NONE;
  }

  // The names that can hold a longer text: those holding its rarest pair
  // of characters, in rank order.
  candidates(text) {
    let best = null;
    for (let p = 0; p + 1 < text.length; p++) {
      const list = this.holds(text.slice(p, p + 2));
      if (best === null || list.length < best.length) best = list;
    }
    return best || NONE;
  }
}

// The matches of a text of one or two characters, ranked, from the lists:
// {count, boxes}, the first `limit` of them. Names in rank order are
// shortest first, so those as long as the text that hold it (the text
// itself) come first.
export function shortMatches(grams, lower, needle, limit) {
  const holding = grams.holds(needle);
  const boxes = [];
  const take = (list, keep) => {
    for (let k = 0; k < list.length && boxes.length < limit; k++) if (keep(list[k])) boxes.push(list[k]);
  };
  for (let k = 0; k < holding.length && lower[holding[k]].length === needle.length && boxes.length < limit; k++) {
    boxes.push(holding[k]);
  }
  take(grams.starts(needle), (i) => lower[i].length > needle.length);
  take(grams.wordStarts(needle), (i) => !lower[i].startsWith(needle));
  take(holding, (i) => matchClass(lower[i], needle) === MATCH_INSIDE);
  return { count: holding.length, boxes, matching: holding };
}
