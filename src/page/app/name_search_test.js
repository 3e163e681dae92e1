// The search by name: every name that holds the text, in any case, ranked:
// the name itself, names that start with it, names where a word starts with
// it, the others; shorter first within each, then natural order.
import assert from "node:assert/strict";
import {test} from "node:test";
import {NameSearch} from "./name_search.js";
import {rankOrder} from "./ranking.js";
import {random} from "./testing/random.js";

const NAMES = ["SHAPE", "CIRCLE", "SHAPE_ROOT", "ÉTÉ", "été_2", "", "A.B*C", "shape", "ROUND_SHAPE", "RESHAPED",
  "LUA_STRING", "EXPANDEDSTRING_BUFFER", "ABSTRACT_STRING", "STRING", "STRING_9", "STRING_10"];
const search = new NameSearch(NAMES).ready();
const names = (text) => search.find(text).map((i) => NAMES[i]);

test("the boxes whose name holds the text, case-insensitively, ranked", () => {
  const table = [
    ["shape", ["SHAPE", "shape", "SHAPE_ROOT", "ROUND_SHAPE", "RESHAPED"]],
    ["SHAPE_", ["SHAPE_ROOT"]],
    ["ape", ["SHAPE", "shape", "RESHAPED", "SHAPE_ROOT", "ROUND_SHAPE"]], // all inside: shorter first
    ["STRING", ["STRING", "STRING_9", "STRING_10", "LUA_STRING", "ABSTRACT_STRING", "EXPANDEDSTRING_BUFFER"]],
    ["été", ["ÉTÉ", "été_2"]], // letters beyond ASCII fold too
    ["ÉTÉ_", ["été_2"]],
    [".b*", ["A.B*C"]], // the text is plain text, not a pattern
    ["circles", []],
    [10, ["STRING_10"]], // what is given is read as text
  ];
  for (const [text, want] of table) assert.deepEqual(names(text), want, JSON.stringify(text));
  assert.equal(search.find("").length, NAMES.length, "every name holds the empty text");
  assert.equal(names("")[0], "", "the empty name is the empty text itself");
});

test("a search counts every match and keeps the first few, in rank order", () => {
  assert.deepEqual(search.search("string", 2), {count: 6, boxes: [13, 14]});
  assert.deepEqual(search.search("shape", 3).boxes.map((i) => NAMES[i]), ["SHAPE", "shape", "SHAPE_ROOT"]);
  assert.deepEqual(search.search("zzz", 3), {count: 0, boxes: []});
});

test("the index made in slices gives the same ranks as one made at once", () => {
  const tasks = [];
  const sliced = new NameSearch(NAMES, {schedule: (run) => tasks.push(run), budget: 0});
  let done = false;
  sliced.index(() => (done = true));
  let slices = 0;
  while (tasks.length > 0) tasks.shift()(), slices++;
  assert.ok(done && slices > 1, `done in ${slices} slices`);
  assert.deepEqual(sliced.find("s"), search.find("s"));
});

test("a text typed on searches the last matches only, and finds what a search from scratch finds", () => {
  const fresh = (text) => new NameSearch(NAMES).ready().find(text);
  const typed = new NameSearch(NAMES).ready();
  for (const text of ["s", "st", "str", "string", "strin", "ape", "shape", "", "e", "été"]) {
    assert.deepEqual(typed.find(text), fresh(text), text);
  }
});

// The ranking straight from its definition: every box tried, sorted by
// class, then rank.
function reference(names, text) {
  const needle = String(text).toLowerCase();
  const lower = names.map((n) => n.toLowerCase());
  const cls = (s) => {
    const at = s.indexOf(needle);
    if (at < 0) return -1;
    if (at === 0) return s === needle ? 0 : 1;
    for (let p = at; p >= 0; p = s.indexOf(needle, p + 1)) if (!/[a-z0-9\u0080-\uffff]/.test(s[p - 1])) return 2;
    return 3;
  };
  const plain = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return names.map((_, i) => i).filter((i) => cls(lower[i]) >= 0)
    .sort((a, b) => cls(lower[a]) - cls(lower[b]) || rankOrder(lower, names)(a, b) || plain(names[a], names[b]));
}

test("the index of short pieces finds what trying every name finds, in the same order, typed on or not", () => {
  const next = random(11);
  const letters = "ab_c1É9.";
  const word = () => Array.from({length: 1 + Math.floor(next() * 7)}, () => letters[Math.floor(next() * letters.length)])
    .join("");
  const names = Array.from({length: 600}, word);
  const indexed = new NameSearch(names).ready();
  const unindexed = new NameSearch(names);
  for (let q = 0; q < 300; q++) {
    const needle = word().slice(0, 1 + Math.floor(next() * 4));
    assert.deepEqual(indexed.find(needle), reference(names, needle), needle);
    const limited = indexed.search(needle, 5);
    assert.deepEqual(limited.boxes, reference(names, needle).slice(0, 5), `${needle}, the first 5`);
    assert.equal(limited.count, reference(names, needle).length);
    assert.deepEqual(unindexed.search(needle, 5), limited, `${needle}, before the index`);
  }
});

test("before its index is made, a search finds the same, in the same order", () => {
  const waiting = new NameSearch(NAMES, {schedule: () => {}}); // slices that never run
  waiting.index();
  for (const text of ["s", "string", "ape", "", "été", "10"]) {
    assert.deepEqual(waiting.search(text, 3), search.search(text, 3), text);
    assert.deepEqual(waiting.find(text), search.find(text), text);
  }
  assert.equal(waiting.job.done, false, "and it did not wait for the index");
});
