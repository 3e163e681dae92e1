// Work in slices: a generator run a slice at a time, finished at once on
// demand, and the sort that yields as it goes.
import assert from "node:assert/strict";
import {test} from "node:test";
import {SlicedJob, sortInSlices} from "./sliced_work.js";
import {random} from "./testing/random.js";

// A clock that moves one unit a call, and the tasks scheduled, run by hand.
function manual() {
  let t = 0;
  const tasks = [];
  return {tasks, options: {schedule: (run) => tasks.push(run), now: () => t++, budget: 3}};
}

test("a job runs a slice a task, within its budget, and calls back once it is over", () => {
  const {tasks, options} = manual();
  const seen = [];
  function* steps() {
    for (let k = 0; k < 10; k++) {
      seen.push(k);
      yield;
    }
  }
  const job = new SlicedJob(steps(), options);
  let done = 0;
  job.onDone(() => done++);
  job.start();
  job.start(); // once
  assert.equal(tasks.length, 1);
  tasks.shift()();
  assert.ok(seen.length > 0 && seen.length < 10, `a slice did ${seen.length} steps`);
  assert.equal(done, 0);
  while (tasks.length > 0) tasks.shift()();
  assert.deepEqual(seen, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
  assert.equal(done, 1);
  job.onDone(() => done++);
  assert.equal(done, 2, "a callback given once it is over runs at once");
});

test("finish() does what is left at once; the slices still scheduled then do nothing", () => {
  const {tasks, options} = manual();
  let steps = 0;
  const job = new SlicedJob((function* () {
    for (; steps < 100; steps++) yield;
  })(), options).start();
  tasks.shift()();
  job.finish();
  assert.equal(steps, 100);
  assert.ok(job.done);
  while (tasks.length > 0) tasks.shift()();
  assert.equal(steps, 100);
});

test("the sort in slices sorts as a plain sort does, over runs and merges of every size", () => {
  const next = random(3);
  for (const n of [0, 1, 7, 1024, 1025, 3000, 9000]) {
    const keys = Array.from({length: n}, () => Math.floor(next() * 50));
    const items = Int32Array.from({length: n}, (_, i) => i);
    const compare = (a, b) => keys[a] - keys[b] || a - b;
    let yields = 0;
    const steps = sortInSlices(items, compare);
    while (!steps.next().done) yields++;
    assert.deepEqual(Array.from(items), Array.from({length: n}, (_, i) => i).sort(compare), `n = ${n}`);
    if (n > 4096) assert.ok(yields > 3, `it yields (${yields} times)`);
  }
});
