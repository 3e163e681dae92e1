// The search by name: every name that holds the text, in any case, in box
// order.
import assert from "node:assert/strict";
import {test} from "node:test";
import {NameSearch} from "./name_search.js";

const NAMES = ["SHAPE", "CIRCLE", "SHAPE_ROOT", "ÉTÉ", "été_2", "", "A.B*C", "shape"];

test("the boxes whose name holds the text, case-insensitively, in box order", () => {
  const search = new NameSearch(NAMES);
  const table = [
    ["shape", [0, 2, 7]],
    ["SHAPE_", [2]],
    ["ape", [0, 2, 7]],
    ["été", [3, 4]], // letters beyond ASCII fold too
    ["ÉTÉ_", [4]],
    [".b*", [6]], // the text is plain text, not a pattern
    ["circles", []],
    ["", [0, 1, 2, 3, 4, 5, 6, 7]], // every name holds the empty text
    [0, []], // what is given is read as text
  ];
  for (const [text, want] of table) assert.deepEqual(search.find(text), want, JSON.stringify(text));
});
