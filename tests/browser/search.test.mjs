// The search field as a reader uses it: results ranked (the name itself,
// its start, a word's start, inside; shorter first; natural order), Up,
// Down, Enter and Escape, the keyboard on the drawing after a choice, a
// count that says what it cuts, slots found by name and marked in the
// details, and a list that never lies over the side panel.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

// Names that hold STRING in each place; slots named append, append_all,
// appended and text_append.
const TREE = {
  STRING: {methods: [["append s:STRING", ""]]},
  LUA_STRING: {parents: ["STRING"]},
  EXPANDEDSTRING_BUFFER: {},
  ABSTRACT_STRING: {parents: ["STRING"], attributes: [["text_append", "STRING"]]},
  STRING_BUFFER: {parents: ["STRING"], methods: [["append_all", ""], ["append c:CHARACTER", ""]]},
  STRING_10: {parents: ["STRING"]},
  STRING_9: {parents: ["STRING"]},
  LIST: {methods: [["append i:ITEM", "BOOLEAN"]], attributes: [["appended", "INTEGER"]]},
  WRITER: {},
};
const RANKED = ["STRING", "STRING_9", "STRING_10", "STRING_BUFFER", "LUA_STRING", "ABSTRACT_STRING",
  "EXPANDEDSTRING_BUFFER"];
// The slots named append first (their prototypes by name, shorter first),
// then those it starts, then those where a word starts with it.
const APPENDS = [
  {name: "LIST", slot: "+append(ITEM):BOOLEAN"},
  {name: "STRING", slot: "+append(STRING):VOID"},
  {name: "STRING_BUFFER", slot: "+append(CHARACTER):VOID"},
  {name: "LIST", slot: "+appended:INTEGER"},
  {name: "STRING_BUFFER", slot: "+append_all():VOID"},
  {name: "ABSTRACT_STRING", slot: "+text_append:STRING"},
];

let browser;
let small;
let large;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [name, parts] of Object.entries(TREE)) files[`${name.toLowerCase()}.li`] = h.source(name, parts);
  small = h.drawTree(work, "small", files);
  large = h.drawTree(work, "large", h.generatedTree(400).files);
});
if (!suite.skip) {
  const listed = (page, kind) => page.evaluate((k) => [...document.querySelectorAll(`#results button.${k}`)]
    .map((b) => (k === "name" ? b.textContent : {name: b.querySelector(".owner").textContent,
      slot: b.querySelector(".slot").textContent})), kind);
  const active = (page) => page.evaluate(() => {
    const field = document.getElementById("search");
    const id = field.getAttribute("aria-activedescendant");
    const row = id ? document.getElementById(id) : null;
    return row && row.getAttribute("aria-selected") === "true" ? row.textContent : null;
  });
  const focused = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
  const press = async (page, ...keys) => {
    for (const k of keys) await page.keyboard.press(k);
  };

  test("results ranked: the name, its start, a word's start, inside; shorter first, natural order; find() the same", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      await h.fill(page, "#search", "String");
      await h.waitFor(page, (n) => document.querySelectorAll("#results button.name").length === n, RANKED.length);
      assert.deepEqual(await listed(page, "name"), RANKED);
      assert.deepEqual(await page.evaluate(() => protodiag.find("sTRING")), RANKED);
      assert.equal(await h.text(page, "#count"), "7 names, 0 slots", "types are not slot names");
      assert.equal(await active(page), "STRING", "the best is taken by default");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("Up and Down move, Enter takes one, the list closes and the keyboard goes to the drawing; Escape closes", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      await press(page, "/");
      await page.keyboard.type("string");
      await h.waitFor(page, () => document.querySelectorAll("#results button.name").length === 7);
      const steps = [["ArrowDown", 1], ["ArrowDown", 2], ["ArrowUp", 1], ["ArrowUp", 0], ["ArrowUp", 0], ["PageDown", 6],
        ["ArrowDown", 6], ["PageUp", 0], ["ArrowDown", 1]];
      for (const [key, want] of steps) {
        await press(page, key);
        assert.equal(await active(page), RANKED[want], `after ${key}`);
      }
      await press(page, "Enter");
      await h.waitFor(page, (n) => protodiag.selected() === n, RANKED[1]);
      assert.equal(await h.visible(page, "#results"), false, "the list closes after a choice");
      assert.equal(await focused(page), "diagram", "the keyboard is on the drawing");
      await press(page, "f");
      assert.deepEqual(await page.evaluate(() => [protodiag.state().mode, protodiag.selected()]), ["family", RANKED[1]],
        "f acts on the choice");
      await page.keyboard.down("Shift");
      await press(page, "ArrowUp");
      await page.keyboard.up("Shift");
      await h.waitFor(page, () => protodiag.selected() === "STRING");

      await press(page, "/");
      assert.equal(await h.visible(page, "#results"), true, "the list opens again with the field, as it was");
      assert.equal(await h.value(page, "#search"), "string");
      await press(page, "Escape");
      assert.equal(await h.value(page, "#search"), "");
      assert.equal(await h.visible(page, "#results"), false);
      assert.equal(await focused(page), "search");
      await press(page, "Escape");
      assert.equal(await focused(page), "diagram", "Escape in an empty field leaves it");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("slots by name, each with its line as its box shows it; choosing one selects its prototype and marks the slot", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      assert.deepEqual(await page.evaluate(() => protodiag.findMembers("APPEND")), APPENDS);
      await h.fill(page, "#search", "append");
      await h.waitFor(page, (n) => document.querySelectorAll("#results button.member").length === n, APPENDS.length);
      assert.deepEqual(await listed(page, "member"), APPENDS);
      assert.deepEqual(await listed(page, "name"), []);
      assert.equal(await h.text(page, "#count"), "0 names, 6 slots");
      await press(page, "ArrowDown", "ArrowDown", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "LIST");
      assert.deepEqual(await h.texts(page, "#details .marked"), ["+appended:INTEGER"]);
      assert.equal(await focused(page), "diagram");
      // A click on another: its prototype, its line marked, the other not.
      await page.focus("#search");
      await h.clickNth(page, "#results button.member", 4);
      await h.waitFor(page, () => protodiag.selected() === "STRING_BUFFER");
      assert.deepEqual(await h.texts(page, "#details .marked"), ["+append_all():VOID"]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the count says what is cut: 300 shown of more, and type more", async () => {
    const {context, page, seen} = await h.openPage(browser, large.url);
    try {
      const total = await page.evaluate(() => protodiag.find("_").length + protodiag.findMembers("_").length);
      assert.ok(total > 300, `${total} match`);
      await h.fill(page, "#search", "_");
      await h.waitFor(page, () => document.querySelectorAll("#results button").length === 300);
      assert.equal(await h.text(page, "#count"), `300 of ${total.toLocaleString("en-US")} shown; type more`);
      await h.fill(page, "#search", "shape_ro");
      await h.waitFor(page, () => document.querySelectorAll("#results button").length === 1);
      assert.equal(await h.text(page, "#count"), "1 name, 0 slots");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the list never lies over the side panel, and a click on an outline row is the row's", async () => {
    for (const viewport of [{width: 1024, height: 768}, {width: 1280, height: 800}]) {
      const {context, page, seen} = await h.openPage(browser, large.url, {viewport});
      try {
        await page.evaluate(() => protodiag.panel("outline"));
        await h.fill(page, "#search", "_");
        await h.waitFor(page, () => document.querySelectorAll("#results button").length === 300);
        // The panel moves down as the finder grows (a frame later, as the
        // size is observed).
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const rects = await page.evaluate(() => Object.fromEntries(["finder", "results", "side"].map((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return [id, {top: r.top, bottom: r.bottom}];
        })));
        assert.ok(rects.finder.bottom <= rects.side.top, `finder ${JSON.stringify(rects)}`);
        const row = await page.evaluate(() => {
          const e = [...document.querySelectorAll("#outline [role=treeitem]")].sort((a, b) => a.offsetTop - b.offsetTop)[0];
          const r = e.getBoundingClientRect();
          return {x: r.x + 60, y: r.y + r.height / 2, label: e.querySelector(".label").textContent};
        });
        const under = await page.evaluate(({x, y}) => document.elementFromPoint(x, y)?.closest("[role=treeitem]") !== null, row);
        assert.ok(under, "the row is what lies under its own place");
        await page.mouse.click(row.x, row.y);
        await h.waitFor(page, (n) => protodiag.selected() === n, row.label);
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });
}
