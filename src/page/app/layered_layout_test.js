// The layered layout's crossing count, as the ordering uses it: the Fenwick
// count of a row's edges to the row above, each crossing weighed by the
// links along both edges, against a straightforward count of every pair.
import assert from "node:assert/strict";
import {test} from "node:test";
import {crossingsBetween} from "./layered_layout.js";
import {random} from "./testing/random.js";

// Every pair of edges, each edge (lower, upper) with its links.
function everyPair(row, up, weights, pos) {
  const edges = [];
  for (const v of row) up[v].forEach((u, k) => edges.push([pos[v], pos[u], weights[v][k]]));
  let n = 0;
  for (let i = 0; i < edges.length; i++) {
    for (let j = i + 1; j < edges.length; j++) {
      const [a, b] = [edges[i], edges[j]];
      if ((a[0] - b[0]) * (a[1] - b[1]) < 0) n += a[2] * b[2];
    }
  }
  return n;
}

test("a row's crossings with the row above, weighed by links, as every pair counts them", () => {
  const next = random(5);
  for (let round = 0; round < 300; round++) {
    const upper = 1 + Math.floor(next() * 8);
    const lower = 1 + Math.floor(next() * 8);
    // Nodes 0 .. upper-1 above, upper .. upper+lower-1 below, each row in a
    // shuffled order.
    const pos = new Int32Array(upper + lower);
    const shuffled = (from, count) => {
      const list = Array.from({length: count}, (_, k) => from + k);
      for (let k = count - 1; k > 0; k--) {
        const j = Math.floor(next() * (k + 1));
        [list[k], list[j]] = [list[j], list[k]];
      }
      list.forEach((v, k) => (pos[v] = k));
      return list;
    };
    shuffled(0, upper);
    const row = shuffled(upper, lower);
    const up = Array.from({length: upper + lower}, () => []);
    const weights = Array.from({length: upper + lower}, () => []);
    for (const v of row) {
      for (let u = 0; u < upper; u++) {
        if (next() < 0.4) {
          up[v].push(u);
          weights[v].push(1 + Math.floor(next() * 4));
        }
      }
    }
    assert.equal(crossingsBetween(row, up, weights, pos), everyPair(row, up, weights, pos), `round ${round}`);
  }
});
