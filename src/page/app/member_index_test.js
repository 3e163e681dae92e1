// The search by member: the slots whose name holds the text, ranked by the
// slot's name as names are, then by their prototypes' names; each slot as
// its box and its line among the box's attribute lines and method lines.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {MemberIndex, slotName} from "./member_index.js";
import {NameSearch} from "./name_search.js";
import {dataBlock} from "./testing/data_block.js";

test("a slot's name: after the visibility sign, up to the arguments or the type", () => {
  const table = [
    ["+append(STRING):VOID", "append"],
    ["-count:INTEGER", "count"],
    ["*reset():BOOLEAN", "reset"],
    ["+put_to(V,INTEGER):BOOLEAN", "put_to"],
    ["+a,b", "a,b"], // no colon: the whole line
    ["+f(A:B):C", "f"],
    ["x:Y", "x"], // no sign
    ["+", ""],
    ["", ""],
  ];
  for (const [line, want] of table) assert.equal(slotName(line), want, line);
});

const d = new Diagram(dataBlock([
  {name: "TEXT", attributes: "+size:INTEGER\n-appended:BOOLEAN", methods: "+append(STRING):VOID\n+append_all():VOID"},
  {name: "LIST", methods: "+prepend(ITEM):VOID\n\n+append(ITEM):VOID"},
  {name: "AB", attributes: "+text_append:STRING", methods: "+APPEND\t  (X):VOID"},
  {name: "NONE"},
]));
const names = new NameSearch(d.names);
const members = new MemberIndex(d, names);
const found = (text, limit) => {
  const {count, slots} = members.search(text, limit);
  return {count, slots: slots.map(({box, line}) => `${d.names[box]}:${d.boxLines(box).attributes.concat(d.boxLines(box).methods)[line]}`)};
};

test("slots by name, ranked: the name, its start, a word's start, inside; then by prototype; lines as shown", () => {
  assert.deepEqual(found("append"), {count: 6, slots: [
    "AB:+APPEND (X):VOID", // the same name in any case, the shorter prototype name first
    "LIST:+append(ITEM):VOID",
    "TEXT:+append(STRING):VOID",
    "TEXT:-appended:BOOLEAN",
    "TEXT:+append_all():VOID",
    "AB:+text_append:STRING",
  ]});
  assert.deepEqual(found("append", 2).slots, ["AB:+APPEND (X):VOID", "LIST:+append(ITEM):VOID"]);
  assert.equal(found("append", 2).count, 6, "the count is of every match");
  assert.deepEqual(found("size"), {count: 1, slots: ["TEXT:+size:INTEGER"]});
  assert.deepEqual(found("integer"), {count: 0, slots: []}, "types are not names");
  assert.deepEqual(found("nothing"), {count: 0, slots: []});
});

test("a line's place counts the attribute lines first and the empty lines too", () => {
  const {slots} = members.search("append");
  const list = slots.find(({box}) => d.names[box] === "LIST" && d.boxLines(box).methods[2] === "+append(ITEM):VOID");
  assert.equal(list.line, 2, "LIST has no attributes; its third method line");
  const text = slots.find(({box, line}) => d.names[box] === "TEXT" && line === 2);
  assert.ok(text, "TEXT's first method comes after its two attributes");
});
