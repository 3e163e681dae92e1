// A computation written as a generator of steps (it yields between pieces
// of work, so a SlicedJob can run it between frames, sliced_work.js) run to
// its end at once, where its result is wanted now.

// The generator's result (its return value).
export function runSteps(steps) {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}
