// Finding and selecting a prototype: the search field lists the matches with
// their count and Enter centres on and selects the first; a click on a box
// fills the details panel with its name, parents and children; #NAME selects
// at load; Enter in search adds a history entry, a click on a box or select()
// rewrites the address without one; a click on empty space clears.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

// Names whose address needs encoding: UTF-8 bytes, a lone Latin-1 byte (shown
// as that character), and the characters that mean something in a URL.
const ODD = [
  ["CAF\u00c9_UTF8", Buffer.from("CAF\u00c9_UTF8", "utf8")],
  ["L1_CAF\u00c9", Buffer.from("L1_CAF\u00c9", "latin1")],
  ["HASH#PCT%41?Q=1&R", Buffer.from("HASH#PCT%41?Q=1&R")],
];

let browser;
let example;
let generated;
let model;
let paths;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  example = h.drawExample(work);
  const tree = h.generatedTree(300);
  ({model, paths} = tree);
  ODD.forEach(([name, bytes], i) => {
    model.set(name, ["SHAPE_ROOT"]);
    const text = Buffer.concat([
      Buffer.from("Section Header\n  + name := "), bytes,
      Buffer.from(";\nSection Inherit\n  - parent:SHAPE_ROOT := SHAPE_ROOT;\nSection Public\n  + odd:INTEGER;\n")]);
    tree.files[`odd/odd_${i}.li`] = text;
  });
  generated = h.drawTree(work, "gen", tree.files);
});
if (!suite.skip) {
  const names = (data) => data.names.map((n) => n.split("\n")[0]);
  const indexOf = (data, name) => names(data).indexOf(name);
  const selected = (page) => page.evaluate(() => protodiag.selected());
  const texts = (page, selector) =>
    page.evaluate((s) => [...document.querySelectorAll(s)].map((e) => e.textContent), selector);

  async function assertCentredOn(page, data, name) {
    const b = h.box(data, indexOf(data, name));
    const view = await h.settledView(page);
    assert.ok(Math.abs(view.x - b.cx) <= 0.5 && Math.abs(view.y - b.cy) <= 0.5,
      `view centre (${view.x}, ${view.y}) is not the centre (${b.cx}, ${b.cy}) of ${name}`);
  }

  test("typing in the search field lists the matches ranked, with their count; Enter centres on and selects the first", async () => {
    const {context, page, seen} = await h.openPage(browser, example.url);
    try {
      const data = await h.readData(page);
      // Ranked: the name itself, then the names where a word starts with it, shorter first.
      const expected = ["STREAM", "FILE_STREAM", "INPUT_STREAM", "OUTPUT_STREAM"];
      assert.deepEqual([...expected].sort(), names(data).filter((n) => n.toLowerCase().includes("stream")).sort());
      await page.keyboard.press("/");
      assert.equal(await page.evaluate(() => document.activeElement?.id), "search", "/ focuses the search field");
      await page.keyboard.type("sTrEaM");
      assert.equal(await h.value(page, "#search"), "sTrEaM");
      await h.waitFor(page, (n) => document.querySelectorAll("#results button.name").length === n, expected.length);
      assert.deepEqual(await texts(page, "#results button.name"), expected);
      assert.deepEqual(await page.evaluate(() => protodiag.find("sTrEaM")), expected);
      assert.match(await h.text(page, "#count"), new RegExp(`(^|\\D)${expected.length}(\\D|$)`));

      await page.keyboard.press("Enter");
      await h.waitFor(page, (n) => protodiag.selected() === n, expected[0]);
      await assertCentredOn(page, data, expected[0]);
      assert.equal(await h.text(page, "#details .name"), expected[0]);

      // The list closed on the choice; it opens again with the field.
      assert.equal(await h.visible(page, "#results"), false);
      await page.focus("#search");
      await h.clickNth(page, "#results button.name", 1);
      await h.waitFor(page, (n) => protodiag.selected() === n, expected[1]);
      await assertCentredOn(page, data, expected[1]);

      await page.focus("#search");
      await page.keyboard.press("Escape");
      assert.equal(await h.value(page, "#search"), "");
      assert.equal((await h.texts(page, "#results button")).length, 0, "Escape clears the list");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a click on a box, found from its coordinates and the view, fills the details with its name, parents and children", async () => {
    const {context, page, seen} = await h.openPage(browser, generated.url);
    try {
      const data = await h.readData(page);
      const children = (name) => [...model].filter(([, ps]) => ps.includes(name)).map(([n]) => n);
      // A prototype with two parents and some children.
      const [name, parents] = [...model].find(([n, ps]) => ps.length === 2 && children(n).length > 0);
      const b = h.box(data, indexOf(data, name));
      // Put the box off the window's centre, so that the click's position
      // really goes through the view.
      const view = {x: b.cx + 150, y: b.cy - 80, scale: 1.25};
      await page.evaluate((v) => protodiag.setView(v), view);
      const at = await h.windowPoint(page, view, b.x + b.w / 3, b.y + b.h / 2);
      assert.equal(await h.elementAt(page, at), "diagram");
      await page.mouse.click(at.x, at.y);
      await h.waitFor(page, (n) => protodiag.selected() === n, name);

      assert.equal(await h.text(page, "#details .name"), name);
      assert.equal(await h.text(page, "#details .path"), `${generated.dir}/${paths.get(name)}`);
      assert.deepEqual((await texts(page, "#details .parents button")).sort(), [...parents].sort());
      assert.deepEqual((await texts(page, "#details .children button")).sort(), children(name).sort());
      assert.deepEqual(await texts(page, "#details .attributes > *"), data.attributes[indexOf(data, name)].split("\n").filter(Boolean));

      // Each parent is a link that selects it.
      await h.clickText(page, "#details .parents button", parents[1]);
      await h.waitFor(page, (n) => protodiag.selected() === n, parents[1]);
      await assertCentredOn(page, data, parents[1]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  for (const [name] of ODD.concat([["STREAM_ROOT"]])) {
    test(`page.html#NAME selects and centres NAME at load: ${JSON.stringify(name)}`, async () => {
      const url = `${generated.url}#${encodeURIComponent(name)}`;
      const {context, page, seen} = await h.openPage(browser, url);
      try {
        const data = await h.readData(page);
        assert.notEqual(indexOf(data, name), -1, "the name is drawn");
        assert.equal(await selected(page), name);
        await assertCentredOn(page, data, name);
        assert.equal(await h.text(page, "#details .name"), name);
        assert.deepEqual(seen.errors, []);
        assert.deepEqual(h.foreignRequests(seen, url), []);
      } finally {
        await context.close();
      }
    });
  }

  test("Enter in search adds a history entry; a click on a box and select() rewrite the address without one; a click on empty space clears", async () => {
    const {context, page} = await h.openPage(browser, generated.url);
    try {
      const data = await h.readData(page);
      const entries = await page.evaluate(() => history.length);
      const hash = () => page.evaluate(() => decodeURIComponent(location.hash.slice(1)));

      // By the search field,
      await h.fill(page, "#search", "l1_caf");
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.selected() === "L1_CAF\u00c9");
      assert.equal(await hash(), "L1_CAF\u00c9");
      assert.equal(await page.evaluate(() => history.length), entries + 1, "Enter, a deliberate choice, adds an entry");
      // by a click on a box,
      const target = "WIDGET_ROOT";
      const b = h.box(data, indexOf(data, target));
      const view = {x: b.cx, y: b.cy, scale: 1};
      await page.evaluate((v) => protodiag.setView(v), view);
      const at = await h.windowPoint(page, view, b.cx, b.cy);
      await page.mouse.click(at.x, at.y);
      await h.waitFor(page, (n) => protodiag.selected() === n, target);
      assert.equal(await hash(), target);
      // and by the scripting interface.
      assert.equal(await page.evaluate(() => protodiag.select("HASH#PCT%41?Q=1&R")), true);
      assert.equal(await hash(), "HASH#PCT%41?Q=1&R");
      assert.equal(await page.evaluate(() => protodiag.select("NO_SUCH_PROTOTYPE")), false);
      assert.equal(await page.evaluate(() => history.length), entries + 1, "no other history entry added");

      // Empty space: diagram points left of and above every box.
      const origin = {x: 0, y: 0, scale: 1};
      await page.evaluate((v) => protodiag.setView(v), origin);
      const empty = await h.windowPoint(page, origin, -4, -4);
      assert.equal(await h.elementAt(page, empty), "diagram");
      await page.mouse.click(empty.x, empty.y);
      await h.waitFor(page, () => protodiag.selected() === null);
      const shows = (await h.visible(page, "#details .name")) && (await h.text(page, "#details .name")) !== "";
      assert.ok(!shows, "the details no longer show the prototype");
      assert.equal(await page.evaluate(() => history.length), entries + 1, "no other history entry added");
    } finally {
      await context.close();
    }
  });
}
