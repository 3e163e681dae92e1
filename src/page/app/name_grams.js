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
// characters (lower-cased), empty when no name has it (those of starts and
// wordStarts valid until the next call of either).
export class NameGrams {
  constructor() {
    this.lists = [new Map(), new Map(), new Map()]; // holds, starts, word starts
    this.order = NONE;
    // Where starts() and wordStarts() unpack, reused: their lists are read
    // once, as a search is ranked.
    this.scratch = [null, new Int32Array(0), new Int32Array(0)];
  }

  * build(lower, order) {
    this.order = order;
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
    for (const lists of this.lists) for (const [g, list] of lists) lists.set(g, pack(list.done()));
  }

  // Lists the k-th name in rank order under gram g in list `which`, once
  // (last: the rank of the last name the list took).
  add(which, g, i, k) {
    let list = this.lists[which].get(g);
    if (list === undefined) {
      list = new IntList();
      list.last = -1;
      this.lists[which].set(g, list);
    }
    if (list.last === k) return;
    list.last = k;
    list.push(k);
  }

  // The boxes of a list, in rank order (for starts and word starts, in
  // storage of the next such call's).
  unpacked(which, text) {
    const packed = this.lists[which].get(text);
    if (packed === undefined) return NONE;
    if (which === 0) return unpack(packed, this.order);
    if (this.scratch[which].length < packed.length) this.scratch[which] = new Int32Array(packed.length);
    return unpack(packed, this.order, this.scratch[which]);
  }

  holds(text) {
    return this.unpacked(0, text);
  }

  starts(text) {
    return this.unpacked(1, text);
  }

  wordStarts(text) {
    return this.unpacked(2, text);
  }

  // The names that can hold a longer text: those holding its rarest pair
  // of characters, in rank order.
  candidates(text) {
    let best = null;
    for (let p = 0; p + 1 < text.length; p++) {
      const pair = text.slice(p, p + 2);
      const list = this.lists[0].get(pair);
      if (list === undefined) return NONE;
      if (best === null || list.length < best.length) best = list;
    }
    return best === null ? NONE : unpack(best, this.order);
  }
}

// ranks: ascending. {length, bytes}: each gap to the previous rank (the
// first from -1) in groups of seven bits, low first, the high bit set on
// all but a gap's last byte.
export function pack(ranks) {
  let size = 0;
  for (let k = 0, prev = -1; k < ranks.length; prev = ranks[k++]) {
    for (let gap = ranks[k] - prev; gap >= 128; gap >>>= 7) size++;
    size++;
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (let k = 0, prev = -1; k < ranks.length; prev = ranks[k++]) {
    let gap = ranks[k] - prev;
    for (; gap >= 128; gap >>>= 7) bytes[at++] = (gap & 127) | 128;
    bytes[at++] = gap;
  }
  return { length: ranks.length, bytes };
}

// The boxes (order[rank]) of a packed list, in `into` if given (at least
// as long as the list).
export function unpack(packed, order, into = null) {
  const { length, bytes } = packed;
  const out = into === null ? new Int32Array(length) : into.subarray(0, length);
  let rank = -1;
  for (let k = 0, at = 0; k < length; k++) {
    let gap = 0;
    let shift = 0;
    let b;
    do {
      b = bytes[at++];
      gap |= (b & 127) << shift;
      shift += 7;
    } while (b & 128);
    rank += gap;
    out[k] = order[rank];
  }
  return out;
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
