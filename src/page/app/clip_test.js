// The part of a segment inside a rectangle (the rectangle 0..100 x 0..50).
import assert from "node:assert/strict";
import {test} from "node:test";
import {CUT, clip} from "./clip.js";

test("each segment's part inside the rectangle, or none", () => {
  const table = [
    ["inside", [10, 10, 90, 40], [10, 10, 90, 40]],
    ["across, left to right", [-100, 25, 200, 25], [0, 25, 100, 25]],
    ["across, right to left", [200, 25, -100, 25], [100, 25, 0, 25]],
    ["upright, through top and bottom", [50, -10, 50, 60], [50, 0, 50, 50]],
    ["a diagonal through two corners", [-10, -5, 110, 55], [0, 0, 100, 50]],
    ["from inside out", [50, 25, 250, 125], [50, 25, 100, 50]],
    ["along the top edge", [-5, 0, 5, 0], [0, 0, 5, 0]],
    ["a point inside", [7, 7, 7, 7], [7, 7, 7, 7]],
    ["left of it", [-20, 10, -1, 40], null],
    ["above it, level", [0, -1, 100, -1], null],
    ["a diagonal missing a corner", [90, -20, 120, 10], null],
    ["a point outside", [101, 0, 101, 0], null],
  ];
  for (const [what, [x1, y1, x2, y2], want] of table) {
    const inside = clip(x1, y1, x2, y2, 0, 0, 100, 50);
    assert.deepEqual(inside ? Array.from(CUT) : null, want, what);
  }
});
