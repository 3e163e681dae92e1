// The classes of a match and the natural order of texts.
import assert from "node:assert/strict";
import {test} from "node:test";
import {MATCH_EXACT, MATCH_INSIDE, MATCH_PREFIX, MATCH_WORD, matchClass, naturalCompare, naturalOrder, rankOrder}
  from "./ranking.js";

test("a match is the whole text, its start, a word's start or inside, the best occurrence counting", () => {
  const table = [
    ["string", "string", MATCH_EXACT],
    ["string_buffer", "string", MATCH_PREFIX],
    ["lua_string", "string", MATCH_WORD],
    ["expandedstring_buffer", "string", MATCH_INSIDE],
    ["abstract_string", "string", MATCH_WORD],
    ["xstring_string", "string", MATCH_WORD], // the second occurrence starts a word
    ["a.b", "b", MATCH_WORD], // any character but a letter or a digit ends a word
    ["a2b", "b", MATCH_INSIDE],
    ["café_été", "été", MATCH_WORD],
    ["caféété", "été", MATCH_INSIDE], // letters beyond ASCII continue a word
    ["string", "strings", -1],
    ["", "", MATCH_EXACT],
    ["abc", "", MATCH_PREFIX],
  ];
  for (const [text, needle, want] of table) assert.equal(matchClass(text, needle), want, `${needle} in ${text}`);
});

test("natural order reads runs of digits as numbers", () => {
  const sorted = ["writer", "writer_2", "writer_9", "writer_95", "writer_095b", "writer_918", "writer_1000", "writer_a",
    "writerb"];
  const shuffled = [...sorted].reverse();
  assert.deepEqual(shuffled.sort(naturalCompare), sorted);
  assert.equal(naturalCompare("a007", "a7"), 0, "leading zeros aside, equal: the callers break the tie");
  assert.ok(naturalCompare("a0", "a00") === 0 && naturalCompare("x10y2", "x10y10") < 0);
  assert.ok(naturalCompare("99999999999999999999", "100000000000000000000") < 0, "beyond what a double holds");
});

test("a rank: shorter first, then natural order, then the text as it is, then the item's own order", () => {
  const text = ["WRITER_918", "WRITER_95", "Writer_95", "WRITER_95", "AB", "b"];
  const lower = text.map((t) => t.toLowerCase());
  const order = text.map((_, i) => i).sort(rankOrder(lower, text));
  assert.deepEqual(order.map((i) => `${text[i]}#${i}`), ["b#5", "AB#4", "WRITER_95#1", "WRITER_95#3", "Writer_95#2",
    "WRITER_918#0"]);
  const natural = text.map((_, i) => i).sort(naturalOrder(text));
  assert.deepEqual(natural.map((i) => text[i]), ["AB", "WRITER_95", "WRITER_95", "WRITER_918", "Writer_95", "b"]);
});
