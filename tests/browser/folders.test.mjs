// The folder outline: the directories of the source paths as a tree (a
// folder holding one folder and no file joined with it), each folder with
// the number of prototypes under it; Enter or a click on a folder lights its
// prototypes, dims the rest and fits the view to them, on a file selects its
// prototype; it follows the selection; the keys and buttons that open and
// close either panel.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

// ROOT_A and ROOT_B in lib/core; lib/extra holds a child of each and a
// folder deeper down; top.li lies at the top.
const FILES = {
  "lib/core/root_a.li": ["ROOT_A", []],
  "lib/core/root_b.li": ["ROOT_B", []],
  "lib/extra/child_a.li": ["CHILD_A", ["ROOT_A"]],
  "lib/extra/child_b.li": ["CHILD_B", ["ROOT_B"]],
  "lib/extra/deep/er/grand.li": ["GRAND", ["CHILD_A"]],
  "top.li": ["TOP", []],
};

let browser;
let tree;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [file, [name, parents]] of Object.entries(FILES)) files[file] = h.source(name, {parents});
  tree = h.drawTree(work, "src", files);
});
if (!suite.skip) {
  const rows = (page) => page.evaluate(() => [...document.querySelectorAll("#folders [role=treeitem]")]
    .sort((a, b) => a.offsetTop - b.offsetTop)
    .map((e) => "  ".repeat(Number(e.getAttribute("aria-level")) - 1) + e.querySelector(".label").textContent +
      (e.querySelector(".count").textContent ? ` ${e.querySelector(".count").textContent}` : "") +
      (e.getAttribute("aria-selected") === "true" ? " *" : "")));
  // The lit folder and the selection, as the scripting interface reports them.
  const state = (page) => page.evaluate(() => {
    const {folder, selected} = protodiag.state();
    return {folder, selected};
  });
  const press = async (page, ...keys) => {
    for (const k of keys) await page.keyboard.press(k);
  };

  // Every lit box lies in the window, right of the side panel.
  async function assertFitted(page, names) {
    const data = await h.readData(page);
    const view = await h.settledView(page);
    const right = await page.$eval("#side", (e) => e.getBoundingClientRect().right);
    const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
    for (const name of names) {
      const b = h.box(data, data.names.indexOf(name));
      const p0 = await h.windowPoint(page, view, b.x, b.y);
      const p1 = await h.windowPoint(page, view, b.x + b.w, b.y + b.h);
      assert.ok(p0.x >= right && p0.y >= 0 && p1.x <= w && p1.y <= wh, `${name} at ${JSON.stringify([p0, p1])}`);
    }
    assert.ok(view.scale <= 1, `scale ${view.scale}`);
  }

  // The colour of the canvas at a diagram point, under the current view.
  async function inkAt(page, X, Y) {
    const view = await h.settledView(page);
    const p = await h.windowPoint(page, view, X, Y);
    return page.evaluate(({x, y}) => {
      const c = document.getElementById("diagram");
      const probe = document.createElement("canvas");
      probe.width = 1;
      probe.height = 1;
      const ctx = probe.getContext("2d");
      const k = c.width / innerWidth;
      ctx.drawImage(c, Math.round(x * k), Math.round(y * k), 1, 1, 0, 0, 1, 1);
      return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    }, p);
  }

  test("the folders with their counts, a lone top open, folders before files, each by name", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await press(page, "g");
      assert.equal(await page.evaluate(() => document.activeElement?.id), "folders", "g opens the folders and focuses them");
      assert.equal(await page.evaluate(() => document.getElementById("folders").getAttribute("role")), "tree");
      // Open everything: each row in turn, from the top.
      for (let k = 0; k < 12; k++) await press(page, "ArrowDown", "ArrowRight");
      assert.deepEqual(await rows(page), [
        `${tree.dir} 6`,
        "  lib 5",
        "    core 2",
        "      root_a.li",
        "      root_b.li",
        "    extra 3",
        "      deep/er 1",
        "        grand.li",
        "      child_a.li",
        "      child_b.li",
        "  top.li",
      ]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("Enter on a folder lights its prototypes, dims the rest, fits them; a click on another lights it; a file selects", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      const data = await h.readData(page);
      await press(page, "g", "ArrowDown", "ArrowRight", "ArrowDown");
      await press(page, "Enter");
      await h.waitFor(page, () => protodiag.state().folder !== null);
      assert.deepEqual(await state(page), {folder: `${tree.dir}/lib/core`, selected: null});
      assert.ok((await rows(page)).includes("    core 2 *"), "the lit folder's row shows selected");
      await assertFitted(page, ["ROOT_A", "ROOT_B"]);
      // A lit box's frame in ink, another's dimmed.
      const frame = (name) => {
        const b = h.box(data, data.names.indexOf(name));
        return [b.x + b.w / 2, b.y];
      };
      assert.deepEqual(await inkAt(page, ...frame("ROOT_A")), [0, 0, 0]);
      assert.deepEqual(await inkAt(page, ...frame("CHILD_A")), [134, 140, 148]);

      const labels = await page.$$("#folders [role=treeitem] .label");
      for (const e of labels) {
        if ((await e.evaluate((x) => x.textContent)) === "extra") await e.click();
      }
      await h.waitFor(page, () => protodiag.state().folder?.endsWith("/extra"));
      await assertFitted(page, ["CHILD_A", "CHILD_B", "GRAND"]);

      // Esc clears the lighting, as it clears a selection.
      await page.evaluate(() => document.activeElement.blur());
      await press(page, "Escape");
      assert.deepEqual(await state(page), {folder: null, selected: null});
      assert.deepEqual(await inkAt(page, ...frame("ROOT_A")), [0, 0, 0]);

      await page.focus("#folders");
      await press(page, "End", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "TOP");
      assert.equal(await h.text(page, "#details .path"), `${tree.dir}/top.li`);
      await press(page, "ArrowUp", "ArrowRight", "ArrowDown", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "CHILD_A");
      assert.deepEqual(await state(page), {folder: null, selected: "CHILD_A"});
      assert.ok((await rows(page)).includes("      child_a.li *"));
      assert.equal((await rows(page)).filter((r) => r.endsWith("*")).length, 1);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the folders follow the selection: its file's row opens and shows selected; a lit folder's row no longer", async () => {
    const {context, page, seen} = await h.openPage(browser, `${tree.url}#GRAND`);
    try {
      await page.evaluate(() => protodiag.panel("folders"));
      assert.deepEqual(await rows(page), [
        `${tree.dir} 6`, "  lib 5", "    core 2", "    extra 3", "      deep/er 1", "        grand.li *",
        "      child_a.li", "      child_b.li", "  top.li",
      ], "selected before the folders were made");
      await page.focus("#folders");
      await press(page, "Home", "ArrowDown", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.state().folder !== null);
      assert.ok((await rows(page)).includes("    core 2 *"));
      await page.evaluate(() => protodiag.select("ROOT_B"));
      const now = await rows(page);
      assert.deepEqual(now.filter((r) => r.endsWith("*")), ["      root_b.li *"]);
      await page.evaluate(() => protodiag.select(null));
      assert.deepEqual((await rows(page)).filter((r) => r.endsWith("*")), []);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a key opens either panel or goes into it, a button opens and closes it, one at a time; panel() opens either or closes", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      const open = async () => ({
        outline: await h.visible(page, "#outline"), folders: await h.visible(page, "#folders"),
        pressed: await page.evaluate(() => ["show-outline", "show-folders"]
          .map((id) => document.getElementById(id).getAttribute("aria-pressed"))),
      });
      const none = {outline: false, folders: false, pressed: ["false", "false"]};
      const outline = {outline: true, folders: false, pressed: ["true", "false"]};
      const folders = {outline: false, folders: true, pressed: ["false", "true"]};
      const blur = () => page.evaluate(() => document.activeElement?.blur());
      const steps = [
        [() => press(page, "g"), folders],
        [async () => (await blur(), press(page, "o")), outline],
        // o again, from outside the tree: the tree takes the focus and stays open.
        [async () => (await blur(), press(page, "o")), outline],
        [() => page.click("#show-outline"), none],
        [() => page.click("#show-outline"), outline],
        [() => page.click("#show-folders"), folders],
        [() => page.click("#show-folders"), none],
        [() => page.click("#show-folders"), folders],
        [() => page.click("#side .close"), none],
        [() => page.evaluate(() => protodiag.panel("outline")), outline],
        [() => page.evaluate(() => protodiag.panel("folders")), folders],
        [() => page.evaluate(() => protodiag.panel("nothing of that name")), none],
        [() => page.evaluate(() => protodiag.panel("folders")), folders],
        [() => page.evaluate(() => protodiag.panel(null)), none],
      ];
      for (const [k, [act, want]] of steps.entries()) {
        await act();
        assert.deepEqual(await open(), want, `step ${k}`);
        if (k === 2) assert.equal(await page.evaluate(() => document.activeElement?.id), "outline");
      }
      assert.equal(await page.evaluate(() => protodiag.panel("outline")), "outline");
      assert.equal(await page.evaluate(() => protodiag.panel(null)), null);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
