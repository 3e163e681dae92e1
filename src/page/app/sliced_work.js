// Work done in slices: a long computation written as a generator that
// yields often, run a few milliseconds at a time between the page's other
// tasks, or finished at once when its result is wanted now.

const SLICE_MS = 8; // a slice's share: a frame keeps room for the rest

// SlicedJob: runs steps (a generator) in slices of about SLICE_MS, each
// slice a task of its own (schedule), and calls each of the onDone
// callbacks once it is over. finish() runs what is left at once.
export class SlicedJob {
  constructor(steps, { schedule = (run) => setTimeout(run, 0), now = () => performance.now(), budget = SLICE_MS } = {}) {
    this.steps = steps;
    this.schedule = schedule;
    this.now = now;
    this.budget = budget;
    this.done = false;
    this.started = false;
    this.waiting = [];
    this.longest = 0; // the longest slice so far, in the clock's unit
  }

  // Starts the slices (once).
  start() {
    if (this.started || this.done) return this;
    this.started = true;
    this.schedule(() => this.slice());
    return this;
  }

  slice() {
    if (this.done) return;
    const start = this.now();
    const end = start + this.budget;
    while (!this.advance()) {
      if (this.now() >= end) {
        this.schedule(() => this.slice());
        break;
      }
    }
    this.longest = Math.max(this.longest, this.now() - start);
  }

  // One step; true once the work is over.
  advance() {
    if (this.done) return true;
    if (!this.steps.next().done) return false;
    this.done = true;
    for (const callback of this.waiting.splice(0)) callback();
    return true;
  }

  finish() {
    while (!this.advance());
  }

  // callback, once the work is over (at once when it is).
  onDone(callback) {
    if (this.done) callback();
    else this.waiting.push(callback);
  }
}

const RUN = 1024; // items sorted at once before the merges
const MERGE_STEP = 4096; // items merged between two yields

// Sorts items (an Int32Array) in place by compare, stably, yielding every
// few thousand comparisons: runs sorted at once, then merged two by two.
export const sortInSlices = function* sortInSlices(items, compare) {
  const n = items.length;
  for (let lo = 0; lo < n; lo += RUN) {
    items.subarray(lo, Math.min(n, lo + RUN)).sort(compare);
    yield;
  }
  let from = items;
  let to = new Int32Array(n);
  for (let width = RUN; width < n; width *= 2) {
    for (let lo = 0; lo < n; lo += 2 * width) {
      yield* mergeRuns(from, to, lo, Math.min(n, lo + width), Math.min(n, lo + 2 * width), compare);
    }
    [from, to] = [to, from];
  }
  if (from !== items) items.set(from);
};

// Merges from[lo, mid) and from[mid, hi) into to[lo, hi).
function* mergeRuns(from, to, lo, mid, hi, compare) {
  let i = lo;
  let j = mid;
  let k = lo;
  let step = 0;
  while (k < hi) {
    if (j >= hi || (i < mid && compare(from[i], from[j]) <= 0)) to[k++] = from[i++];
    else to[k++] = from[j++];
    if (++step === MERGE_STEP) {
      step = 0;
      yield;
    }
  }
}
