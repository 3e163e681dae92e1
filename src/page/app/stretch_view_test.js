// The stretches decoded for a draw from the diagram's compact routes: any
// of them, in any order, as the straightforward decoding of every record
// gives them; points that are not whole pixels kept as they are.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {StretchView, wholeView} from "./stretch_view.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";
import {random} from "./testing/random.js";

// Every record decoded the plain way: [x1, y1, x2, y2, head, arrow] a
// stretch, zero-length ones but the head's left out.
function plainStretches(data) {
  const out = [];
  const count = data.boxes.length / 6;
  const box = (i) => data.boxes.slice(6 * i, 6 * i + 6);
  let o = 0;
  let arrow = 0;
  for (let i = 0; i < count; i++) {
    const [x, y, w, , , n] = box(i);
    for (let r = 0; r < n; r++, arrow++) {
      const p = data.arrows[o] >= 0 && data.arrows[o] < count ? data.arrows[o] : i;
      const k = Math.floor(data.arrows[o + 1] / 4);
      o += 2;
      let [px, py] = [x + Math.floor(w / 2), y];
      for (let j = 0; j < k; j++, o += 2) {
        const [qx, qy] = [px + data.arrows[o], py + Math.floor(data.arrows[o + 1] / 4)];
        if (qx !== px || qy !== py) out.push([px, py, qx, qy, 0, arrow]);
        [px, py] = [qx, qy];
      }
      const [X, Y, W, H] = box(p);
      out.push([px, py, X + W / 2 + data.arrows[o], Y + H + data.arrows[o + 1], 1, arrow]);
      o += 2;
    }
  }
  return out;
}

function block(seed, {fraction = 0} = {}) {
  const next = random(seed);
  const boxes = [];
  for (let i = 0; i < 60; i++) {
    const arrows = [];
    for (let k = 0; i > 0 && k < Math.floor(next() * 3); k++) {
      const route = Array.from({length: Math.floor(next() * 6)}, () =>
        [Math.round((next() - 0.5) * 80) * (next() < 0.2 ? 0 : 1), -Math.round(next() * 20), Math.floor(next() * 3)]);
      arrows.push(arrowRecord(next() < 0.05 ? 999 : Math.floor(next() * i), {route, head: [next() * 3 - 1.5, -0.25]}));
    }
    boxes.push({name: `B${i}`, x: (i % 10) * 120 + (i === 7 ? fraction : 0), y: Math.floor(i / 10) * 200,
      w: 7 * (2 + (i % 5)), h: 36, arrows});
  }
  return dataBlock(boxes);
}

test("stretches decoded in any order and number equal the plain decoding of the records", () => {
  for (const [seed, fraction] of [[1, 0], [2, 0], [3, 0.5]]) {
    const data = block(seed, {fraction});
    const plain = plainStretches(data);
    const d = new Diagram(data);
    assert.equal(d.segmentCount, plain.length, `seed ${seed}`);
    const whole = wholeView(d);
    const row = (v, j) => [...v.seg.subarray(4 * j, 4 * j + 4), v.segHead[j], v.segArrow[j]];
    assert.deepEqual(plain.map((_, j) => row(whole, j)), plain, `seed ${seed}: all in order`);
    // A few, shuffled, through one view decoding again and again (it grows).
    const stretches = new StretchView(d);
    const next = random(seed + 10);
    for (const n of [0, 3, plain.length, 5]) {
      const ids = Int32Array.from({length: n}, () => Math.floor(next() * plain.length));
      const v = stretches.decode(ids, n);
      assert.equal(v.segmentCount, n);
      assert.deepEqual(Array.from(ids, (_, j) => row(v, j)), Array.from(ids, (s) => plain[s]), `seed ${seed}, ${n}`);
      assert.deepEqual(Array.from(stretches.list.subarray(0, n)), Array.from({length: n}, (_, j) => j));
      assert.equal(v.count, d.count, "the diagram's own fields under it");
    }
  }
});
