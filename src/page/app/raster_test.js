// The whole-diagram bitmap made in slices: the same pixels as made at once,
// whatever runs between its slices (another bitmap's slices, other lines
// cut and drawn, as the page draws between them).
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {chunkExtents} from "./extents.js";
import {LineLayer} from "./line_layer.js";
import {Raster} from "./raster.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";
import {random} from "./testing/random.js";

// Boxes in rows with arrows to earlier boxes, routes zigzagging.
function diagram(count, seed) {
  const next = random(seed);
  const boxes = [];
  for (let i = 0; i < count; i++) {
    const arrows = [];
    for (let k = 0; i > 0 && k < 1 + Math.floor(next() * 3); k++) {
      const route = Array.from({length: Math.floor(next() * 20)}, () => [Math.round((next() - 0.5) * 400), -Math.round(next() * 30)]);
      arrows.push(arrowRecord(Math.floor(next() * i), {route, head: [Math.round(next() * 10) / 4, 0.25]}));
    }
    boxes.push({name: `B${i}`, x: (i % 40) * 90, y: Math.floor(i / 40) * 300, w: 7 * (2 + (i % 9)), h: 36, arrows});
  }
  return new Diagram(dataBlock(boxes));
}

// byRuns false: the stretches taken arrow by arrow (the bitmap made at load).
function frame(d, scale, w, h, byRuns = true) {
  const inks = {background: [250, 250, 250], paper: [255, 255, 255], line: [120, 120, 120], box: [30, 30, 30]};
  return {scale, ox: -20, oy: -20, w, h, chunks: byRuns ? chunkExtents(d) : null, inks};
}

test("a bitmap made in slices, other drawing between them, equals the one made at once", () => {
  const d = diagram(3000, 5);
  const frames = [frame(d, 0.05, 200, 240), frame(d, 0.2, 800, 960), frame(d, 1 / 3, 1300, 1600),
    frame(d, 0.05, 200, 240, false), frame(d, 1 / 3, 1300, 1600, false)];
  const atOnce = frames.map((f) => new Raster(f, d).render());
  const jobs = frames.map((f) => new Raster(f, d).rendering());
  const results = new Array(jobs.length);
  const between = new LineLayer();
  between.reset(64, 64);
  const next = random(9);
  let steps = 0;
  for (let left = jobs.length; left > 0;) {
    for (let j = 0; j < jobs.length; j++) {
      if (results[j] !== undefined) continue;
      const step = jobs[j].next();
      steps++;
      if (step.done) {
        results[j] = step.value;
        left--;
      }
      between.line(next() * 200 - 50, next() * 200 - 50, next() * 200 - 50, next() * 200 - 50);
    }
  }
  assert.ok(steps > 3 * jobs.length, `${steps} steps`);
  for (let j = 0; j < jobs.length; j++) assert.deepEqual(results[j], atOnce[j], `bitmap ${j}`);
});

test("arrow by arrow, where no run is under two pixels, the same bitmap as by runs", () => {
  const d = diagram(300, 7);
  const [byRuns, byArrows] = [true, false].map((runs) => new Raster(frame(d, 1, 3700, 2300, runs), d).render());
  assert.ok(d.segmentCount > 1000, `${d.segmentCount} stretches`);
  assert.deepEqual(byArrows, byRuns);
});
