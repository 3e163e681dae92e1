// The hierarchy with the hidden prototypes taken out: the neighbours shown,
// through hidden ones, with the number of hidden ones a link passes.
import assert from "node:assert/strict";
import {test} from "node:test";
import {Diagram} from "./diagram.js";
import {FilteredGraph} from "./filtered_graph.js";
import {hierarchyBlock} from "./testing/data_block.js";

// TOP <- H1 <- H2 <- LOW (a chain through two hidden ones); TOP <- MID <- LOW
// (a shorter way too); H1 <- LEAF_H (a hidden leaf); CYC <- HC <- CYC (a
// cycle through a hidden one); SELF its own parent.
const d = new Diagram(hierarchyBlock({
  TOP: [], H1: ["TOP"], H2: ["H1"], MID: ["TOP"], LOW: ["H2", "MID"], LEAF_H: ["H1"], CYC: ["HC"], HC: ["CYC"],
  SELF: ["SELF"], FAR: ["H2"],
}));
const at = (name) => d.indexOfName(name);
const hide = (...names) => {
  const hidden = new Uint8Array(d.count);
  for (const n of names) hidden[at(n)] = 1;
  return hidden;
};
const named = (list) => Array.from(list, (i) => d.names[i]);

test("with nothing hidden, the arrows' own lists", () => {
  const g = new FilteredGraph(d, null);
  assert.deepEqual(named(g.parents(at("LOW"))), ["H2", "MID"]);
  assert.deepEqual(named(g.children(at("TOP"))), ["H1", "MID"]);
  assert.deepEqual(named(g.parents(at("SELF"))), ["SELF"]);
  assert.equal(g.via(at("LOW"), at("H2")), 0);
  assert.equal(g.hiddenChildren(at("TOP")), 0);
  assert.deepEqual(g.hiddenAbove(at("LOW")), []);
});

test("hidden ones are passed through: the nearest shown ones, each once, with the hidden ones between", () => {
  const g = new FilteredGraph(d, hide("H1", "H2", "LEAF_H", "HC"));
  const table = [
    // name, parents, children
    ["LOW", ["MID", "TOP"], []], // TOP through H2 and H1, though MID leads to it too
    ["FAR", ["TOP"], []],
    ["TOP", [], ["MID", "LOW", "FAR"]],
    ["MID", ["TOP"], ["LOW"]],
    ["CYC", ["CYC"], ["CYC"]], // itself, through HC
    ["SELF", ["SELF"], ["SELF"]],
  ];
  for (const [name, parents, children] of table) {
    assert.deepEqual(named(g.parents(at(name))), parents, `${name}'s parents`);
    assert.deepEqual(named(g.children(at(name))), children, `${name}'s children`);
  }
  assert.equal(g.via(at("FAR"), at("TOP")), 2);
  assert.equal(g.via(at("LOW"), at("MID")), 0);
  assert.equal(g.via(at("LOW"), at("TOP")), 2);
  assert.equal(g.via(at("CYC"), at("CYC")), 1);
  assert.equal(g.hiddenChildren(at("TOP")), 1);
  assert.equal(g.hiddenChildren(at("MID")), 0);
  assert.deepEqual(named(g.hiddenAbove(at("FAR"))).sort(), ["H1", "H2"]);
  assert.deepEqual(named(g.hiddenBelow(at("TOP"))).sort(), ["H1", "H2", "LEAF_H"]);
});

test("a hidden prototype's own neighbours are found the same way (a hidden focus)", () => {
  const g = new FilteredGraph(d, hide("H1", "H2"));
  assert.deepEqual(named(g.parents(at("H2"))), ["TOP"]);
  assert.equal(g.via(at("H2"), at("TOP")), 1);
  assert.deepEqual(named(g.children(at("H1"))), ["LEAF_H", "LOW", "FAR"]);
});
