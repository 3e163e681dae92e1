// The filters: the record the address, the chips and the scripting
// interface share, its parts, and the boxes it hides.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {filterParts, hiddenBoxes, inFolder, isIsolated, normalFilter, patternMatcher, withFolder} from "./filters.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";

test("a filter given is made plain: folders sorted once each, the pattern trimmed; hiding nothing is null", () => {
  const table = [
    [null, null],
    [undefined, null],
    ["lib", null],
    [{}, null],
    [{folders: [], pattern: " ", isolated: false}, null],
    [{isolated: "yes"}, null], // only true hides them
    [{folders: ["b/", "a", "b"]}, {folders: ["a", "b"], pattern: "", isolated: false}],
    [{folders: ["/"]}, {folders: ["/"], pattern: "", isolated: false}],
    [{pattern: " *_TEST "}, {folders: [], pattern: "*_TEST", isolated: false}],
    [{isolated: true, pattern: 3}, {folders: [], pattern: "", isolated: true}],
  ];
  for (const [given, want] of table) assert.deepEqual(normalFilter(given), want, JSON.stringify(given));
  assert.deepEqual(withFolder(null, "lib/"), {folders: ["lib"], pattern: "", isolated: false});
});

test("each part of a filter is a chip that takes it away", () => {
  const filter = normalFilter({folders: ["a", "b"], pattern: "x*", isolated: true});
  assert.deepEqual(filterParts(filter).map((p) => [p.text, p.without]), [
    ["a", normalFilter({folders: ["b"], pattern: "x*", isolated: true})],
    ["b", normalFilter({folders: ["a"], pattern: "x*", isolated: true})],
    ["names like x*", normalFilter({folders: ["a", "b"], isolated: true})],
    ["isolated ones", normalFilter({folders: ["a", "b"], pattern: "x*"})],
  ]);
  assert.deepEqual(filterParts(normalFilter({isolated: true})).map((p) => p.without), [null]);
  assert.deepEqual(filterParts(null), []);
});

test("a pattern: a text held anywhere, or with * a whole name; in any case; nothing else is special", () => {
  const table = [
    ["test", "my_test_case", true],
    ["TEST", "my_test_case", true],
    ["*_test", "my_test", true],
    ["*_test", "my_test_case", false],
    ["my*case", "my_test_case", true],
    ["*", "", true],
    ["a.b", "axb", false],
    ["a.b*", "a.bc", true],
    ["(x)+", "(x)+", true],
    ["[a]*", "[a]z", true],
  ];
  for (const [pattern, name, want] of table) assert.equal(patternMatcher(pattern)(name), want, `${pattern} ~ ${name}`);
});

test("a folder holds the directories under it, whole parts of the path only", () => {
  const table = [["lib/core", "lib", true], ["lib", "lib", true], ["library", "lib", false], ["/abs/x", "/", true],
    ["rel", "/", false], ["lib/core", "lib/core/x", false]];
  for (const [dir, folder, want] of table) assert.equal(inFolder(dir, folder), want, `${dir} in ${folder}`);
});

// A in lib, B (A's child) in lib/core, SELF its own parent, LONE alone at the
// top, TEST_B (B's child) in test.
const d = new Diagram(dataBlock([
  {name: "A", dir: 0},
  {name: "B", dir: 1, arrows: [arrowRecord(0)]},
  {name: "SELF", dir: 2, arrows: [arrowRecord(2)]},
  {name: "LONE", dir: -1},
  {name: "TEST_B", dir: 2, arrows: [arrowRecord(1)]},
], {dirs: ["lib", "lib/core", "test"]}));
const lower = d.names.map((n) => n.toLowerCase());
const hiddenNames = (given) => {
  const found = hiddenBoxes(d, normalFilter(given), lower);
  return found === null ? null : {names: d.names.filter((_, i) => found.hidden[i]), count: found.count};
};

test("the boxes a filter hides: by folder, by name, the isolated ones, or any of them", () => {
  assert.deepEqual(d.names.filter((_, i) => isIsolated(d, i)), ["SELF", "LONE"]);
  const table = [
    [null, null],
    [{folders: ["lib"]}, ["A", "B"]],
    [{folders: ["lib/core"]}, ["B"]],
    [{folders: ["li"]}, []],
    [{pattern: "b"}, ["B", "TEST_B"]],
    [{pattern: "*_b"}, ["TEST_B"]],
    [{isolated: true}, ["SELF", "LONE"]],
    [{folders: ["test"], isolated: true}, ["SELF", "LONE", "TEST_B"]],
  ];
  for (const [given, want] of table) {
    const found = hiddenNames(given);
    assert.deepEqual(found && found.names, want, JSON.stringify(given));
    if (found) assert.equal(found.count, want.length);
  }
});
