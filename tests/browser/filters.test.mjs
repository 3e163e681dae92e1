// The filters: hiding by folder, by name pattern and the isolated ones;
// what the scripting interface, the address and the history hold of them;
// hidden prototypes out of the outlines and the family view (a link through
// them dashed, "via N", and a box's count of hidden children), dimmed in
// the whole diagram; the chips that say what is hidden and undo it, and the
// bar that sets them.
import assert from "node:assert/strict";
import {test} from "node:test";
import {LIGHT, rgb} from "../../src/page/app/colours.js";
import * as h from "./helper.mjs";

// OBJECT <- NUMBER <- MIDDLE (alone in lib/mid) <- INTEGER, REAL, MIDDLE_TEST;
// NUMBER_TEST under NUMBER; LONE and SELF (its own parent) have no relative.
const TREE = {
  "lib/core/object.li": ["OBJECT", []],
  "lib/core/number.li": ["NUMBER", ["OBJECT"]],
  "lib/mid/middle.li": ["MIDDLE", ["NUMBER"]],
  "lib/leaf/integer.li": ["INTEGER", ["MIDDLE"]],
  "lib/leaf/real.li": ["REAL", ["MIDDLE"]],
  "tests/middle_test.li": ["MIDDLE_TEST", ["MIDDLE"]],
  "tests/number_test.li": ["NUMBER_TEST", ["NUMBER"]],
  "top/lone.li": ["LONE", []],
  "top/self.li": ["SELF", ["SELF"]],
};

let browser;
let tree;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [file, [name, parents]] of Object.entries(TREE)) files[file] = h.source(name, {parents});
  tree = h.drawTree(work, "src", files);
});
if (!suite.skip) {
  const mid = () => `${tree.dir}/lib/mid`;
  const filter = (page, f) => page.evaluate((given) => protodiag.filter(given), f);
  const outlineRows = async (page) => {
    await page.evaluate(() => protodiag.panel("outline"));
    await page.focus("#outline");
    await page.keyboard.press("Home");
    for (let k = 0; k < 20; k++) {
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("ArrowDown");
    }
    return page.evaluate(() => [...document.querySelectorAll("#outline [role=treeitem]")]
      .sort((a, b) => a.offsetTop - b.offsetTop)
      .map((e) => "  ".repeat(Number(e.getAttribute("aria-level")) - 1) + e.querySelector(".label").textContent));
  };
  const pixel = h.pixelAt;

  test("filter() sets the filters and returns them, null clears; state() and the address hold them; Back undoes", async () => {
    const {context, page, seen} = await h.openPage(browser, `${tree.url}#NUMBER`);
    try {
      const set = await filter(page, {folders: [`${mid()}/`], pattern: " *_test ", isolated: true});
      const want = {folders: [mid()], pattern: "*_test", isolated: true};
      assert.deepEqual(set, want);
      assert.deepEqual(await page.evaluate(() => protodiag.state().filter), want);
      assert.deepEqual(await page.evaluate(() => protodiag.filter()), want, "filter() alone only says");
      assert.equal(await page.evaluate(() => location.hash),
        `#diagram=NUMBER&folders=${encodeURIComponent(mid())}&pattern=*_test&isolated=yes`);
      assert.equal(await filter(page, null), null);
      assert.equal(await page.evaluate(() => location.hash), "#NUMBER");
      assert.equal(await filter(page, {pattern: "", folders: []}), null, "a filter that hides nothing is none");
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().filter !== null);
      assert.deepEqual(await page.evaluate(() => protodiag.state().filter), want);
      assert.equal(await page.evaluate(() => protodiag.selected()), "NUMBER");

      // The address opens the same state.
      const again = await h.openPage(browser, `${tree.url}#family=NUMBER&pattern=*_TEST`);
      try {
        assert.deepEqual(await again.page.evaluate(() => [protodiag.state().mode, protodiag.state().filter]),
          ["family", {folders: [], pattern: "*_TEST", isolated: false}]);
        assert.equal(await h.text(again.page, "#chips"), "2 hidden:names like *_TEST \u00d7");
      } finally {
        await again.context.close();
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("hidden prototypes leave the outlines: their children go under the next shown parent; counts are of the shown", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await filter(page, {folders: [mid()], isolated: true});
      assert.deepEqual(await outlineRows(page), ["OBJECT", "  NUMBER", "    INTEGER", "    MIDDLE_TEST", "    NUMBER_TEST",
        "    REAL"]);
      assert.equal(await page.evaluate(() => document.querySelector("#outline [role=treeitem] .count").textContent), "5");
      await page.evaluate(() => protodiag.panel("folders"));
      const folders = await page.evaluate(() => [...document.querySelectorAll("#folders [role=treeitem]")]
        .map((e) => e.querySelector(".label").textContent));
      assert.ok(!folders.includes("mid") && !folders.includes("top"), `no row for a folder with nothing shown: ${folders}`);
      await filter(page, null);
      assert.ok((await outlineRows(page)).includes("    MIDDLE"), "back with the filter gone");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the family view: a link through hidden ones is one dashed link, via N; a box counts its hidden children", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.evaluate(() => protodiag.family("NUMBER"));
      const plain = await page.evaluate(() => protodiag.screenBox("NUMBER").height / protodiag.view().scale);
      assert.equal(await page.evaluate(() => protodiag.shown().hidden), 0);
      await filter(page, {folders: [mid()]});
      const shown = await page.evaluate(() => protodiag.shown());
      assert.deepEqual([...shown.boxes].sort(), ["INTEGER", "MIDDLE_TEST", "NUMBER", "NUMBER_TEST", "OBJECT", "REAL"]);
      assert.equal(shown.hidden, 1);
      const [number, integer, test1] = await page.evaluate(() => ["NUMBER", "INTEGER", "NUMBER_TEST"]
        .map((n) => protodiag.screenBox(n)));
      const taller = number.height / (await h.settledView(page)).scale - plain;
      assert.ok(Math.abs(taller - 14) < 0.01, `a line more for the count of hidden children: ${taller}`);
      // Along a link, from the child's top to the parent's foot: the
      // family's colour, with gaps where dashed.
      const along = async (child) => {
        const inks = [];
        for (let t = 0.2; t <= 0.8; t += 0.02) {
          const p = {x: child.x + child.width / 2 + t * (number.x + number.width / 2 - child.x - child.width / 2),
            y: child.y + t * (number.y + number.height - child.y)};
          inks.push(await pixel(page, p));
        }
        const orange = inks.filter(([r, , b]) => r - b > 60).length; // the family's colour, even blended
        return {orange, gaps: inks.length - orange};
      };
      const via = await along(integer);
      assert.ok(via.orange > 3 && via.gaps > 3, `INTEGER's link through MIDDLE is dashed: ${JSON.stringify(via)}`);
      const direct = await along(test1);
      assert.ok(direct.orange >= direct.gaps + 20, `NUMBER_TEST's own link is solid: ${JSON.stringify(direct)}`);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the whole diagram dims what is hidden, its layout fixed; search marks it", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      const data = await h.readData(page);
      const frame = async (name) => {
        const b = h.box(data, data.names.indexOf(name));
        const view = await h.settledView(page);
        return pixel(page, await h.windowPoint(page, view, b.x + b.w / 2, b.y));
      };
      await page.evaluate(() => protodiag.setView({x: 300, y: 150, scale: 1}));
      const before = await page.evaluate(() => protodiag.view());
      await filter(page, {pattern: "*_test"});
      assert.deepEqual(await page.evaluate(() => protodiag.view()), before, "the view stays");
      assert.deepEqual(await frame("NUMBER_TEST"), rgb(LIGHT.dimInk));
      assert.deepEqual(await frame("NUMBER"), rgb(LIGHT.ink));
      await h.fill(page, "#search", "number");
      assert.deepEqual(await h.texts(page, "#results button.name"), ["NUMBER", "NUMBER_TESThidden"]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the bar sets them (h, a pattern, the isolated ones, the lit folder); a chip says each and undoes it", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.keyboard.press("h");
      assert.equal(await page.evaluate(() => document.activeElement?.id), "hide-pattern");
      await page.keyboard.type("*_test");
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.state().filter?.pattern === "*_test");
      await page.click("#hide-isolated");
      await h.waitFor(page, () => protodiag.state().filter?.isolated === true);
      // The lit folder.
      await page.evaluate(() => protodiag.panel("folders"));
      await page.focus("#folders");
      for (const key of ["Home", "ArrowRight", "ArrowRight", "ArrowDown", "ArrowDown", "ArrowDown"]) {
        await page.keyboard.press(key);
      }
      await page.keyboard.press("Enter");
      await h.waitFor(page, (p) => protodiag.state().folder === p, mid());
      await page.click("#hide-lit");
      await h.waitFor(page, () => protodiag.state().filter?.folders.length === 1);
      assert.deepEqual(await h.texts(page, "#chips > *"), ["5 hidden:", "lib/mid \u00d7", "names like *_test \u00d7",
        "isolated ones \u00d7"]);
      assert.equal(await page.$eval("#chips .chip", (e) => e.getAttribute("aria-label")), "Show again: lib/mid");
      await page.click("#chips .chip:nth-of-type(2)");
      await h.waitFor(page, () => protodiag.state().filter?.pattern === "");
      assert.deepEqual(await h.texts(page, "#chips > *"), ["3 hidden:", "lib/mid \u00d7", "isolated ones \u00d7"]);
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().filter?.pattern === "*_test");
      for (let k = 0; k < 3; k++) {
        await page.click("#chips .chip");
      }
      await h.waitFor(page, () => protodiag.state().filter === null);
      assert.equal(await h.visible(page, "#chips"), false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
