// A folder on its own: folder(path) lays its prototypes out like a family
// view (each below its parents, the links among them, the parents from
// outside as faint boxes, legible and fitted); f shows the lit folder so
// and Escape goes back with it lit; a box there is a choice of its family;
// the address holds it; the folder outline's file rows show the names; a
// folder of more prototypes than a folder view holds stays lit.
import assert from "node:assert/strict";
import {test} from "node:test";
import {LIGHT, rgb} from "../../src/page/app/colours.js";
import * as h from "./helper.mjs";

// shapes/ holds SHAPE (under OBJECT, outside), RECTANGLE, SQUARE, CIRCLE
// (also under COMPARABLE, outside) and ROUND_BOX (under CIRCLE and SQUARE);
// core/ holds OBJECT and COMPARABLE; far/ a child of SHAPE.
const TREE = {
  "core/object.li": ["OBJECT", []],
  "core/comparable.li": ["COMPARABLE", ["OBJECT"]],
  "shapes/shape.li": ["SHAPE", ["OBJECT"]],
  "shapes/rectangle.li": ["RECTANGLE", ["SHAPE"]],
  "shapes/square.li": ["SQUARE", ["RECTANGLE"]],
  "shapes/circle.li": ["CIRCLE", ["SHAPE", "COMPARABLE"]],
  "shapes/round/round_box.li": ["ROUND_BOX", ["CIRCLE", "SQUARE"]],
  "far/ellipse.li": ["ELLIPSE", ["SHAPE"]],
};
const INSIDE = ["CIRCLE", "RECTANGLE", "ROUND_BOX", "SHAPE", "SQUARE"];

const MOST = 2000; // folder_view.js's FOLDER_VIEW_MOST

let browser;
let tree;
let wide;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [file, [name, parents]] of Object.entries(TREE)) {
    files[file] = h.source(name, {parents, attributes: [["size", "INTEGER"]], methods: [["draw", ""]]});
  }
  tree = h.drawTree(work, "src", files);
  // wide/ holds one prototype more than a folder view holds, under ROOT.
  const many = {"root.li": h.source("ROOT", {parents: []})};
  for (let i = 0; i <= MOST; i++) many[`wide/w${i}.li`] = h.source(`W_${i}`, {parents: ["ROOT"]});
  wide = h.drawTree(work, "many", many);
});
if (!suite.skip) {
  const shapes = () => `${tree.dir}/shapes`;
  const state = (page) => page.evaluate(() => {
    const {mode, folder, selected} = protodiag.state();
    return {mode, folder, selected};
  });
  const pixel = h.pixelAt;

  test("folder(path): its prototypes each below its parents, the parents from outside faint, legible and fitted", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      assert.equal(await page.evaluate((p) => protodiag.folder(p), shapes()), true);
      assert.deepEqual(await state(page), {mode: "folder", folder: shapes(), selected: null});
      const shown = await page.evaluate(() => protodiag.shown());
      assert.deepEqual([...shown.outside].sort(), ["COMPARABLE", "OBJECT"]);
      assert.deepEqual(shown.boxes.filter((n) => !shown.outside.includes(n)).sort(), INSIDE, "its subfolders' too");
      assert.equal(shown.hidden, 0);
      assert.ok((await page.evaluate(() => protodiag.view().scale)) >= 0.75, "legible");
      const boxes = new Map();
      const {w, hh} = await page.evaluate(() => ({w: innerWidth, hh: innerHeight}));
      for (const name of shown.boxes) {
        const b = await page.evaluate((n) => protodiag.screenBox(n), name);
        assert.ok(b && b.x >= 0 && b.y >= 0 && b.x + b.width <= w && b.y + b.height <= hh, `${name} in the window`);
        boxes.set(name, b);
      }
      for (const [child, parent] of [["RECTANGLE", "SHAPE"], ["SQUARE", "RECTANGLE"], ["ROUND_BOX", "SQUARE"],
        ["ROUND_BOX", "CIRCLE"], ["SHAPE", "OBJECT"], ["CIRCLE", "COMPARABLE"]]) {
        const [c, p] = [boxes.get(child), boxes.get(parent)];
        assert.ok(p.y + p.height < c.y, `${parent} above ${child}`);
      }
      // A box's frame (the darkest pixel across its top edge): in ink
      // inside the folder, faint outside it.
      const frame = async (b) => {
        const inks = [];
        for (let dy = -2; dy <= 2; dy++) inks.push(await pixel(page, {x: b.x + 6, y: b.y + dy}));
        return inks.sort((p, q) => p[0] + p[1] + p[2] - (q[0] + q[1] + q[2]))[0];
      };
      const inside = await frame(boxes.get("SQUARE"));
      const faint = await frame(boxes.get("COMPARABLE"));
      // (the dimmed ink, or lighter where the frame covers part of a pixel)
      const dim = rgb(LIGHT.dimInk);
      assert.ok(Math.max(...inside) < 100, `SQUARE's frame in ink: ${inside}`);
      assert.ok(faint.every((v, k) => v >= dim[k] - 2 && v <= dim[k] + 40), `COMPARABLE's frame faint: ${faint}`);
      assert.match(await h.text(page, "#folder-bar"), /^shapes: 5 prototypes, 2 parents from outside/);
      assert.equal(await page.evaluate(() => location.hash), `#folder=${encodeURIComponent(shapes())}`);

      assert.equal(await page.evaluate(() => protodiag.folder("no/such/folder")), false);
      assert.equal((await state(page)).mode, "folder", "a folder that does not exist changes nothing");
      await page.evaluate(() => protodiag.diagram());
      assert.deepEqual(await state(page), {mode: "diagram", folder: shapes(), selected: null}, "back, the folder lit");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("f shows the lit folder on its own, Escape goes back; a box there is a choice, Back returns; the address opens it", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.keyboard.press("g");
      const rows = () => page.evaluate(() => [...document.querySelectorAll("#folders [role=treeitem]")]
        .sort((a, b) => a.offsetTop - b.offsetTop)
        .map((e) => [e.querySelector(".label").textContent, e.querySelector(".mark").textContent]));
      // The lone top row is open: core, far, shapes.
      await page.keyboard.press("End");
      await page.keyboard.press("ArrowRight");
      assert.deepEqual((await rows(page)).slice(-6), [["shapes", ""], ["round", ""], ["circle.li", "CIRCLE"],
        ["rectangle.li", "RECTANGLE"], ["shape.li", "SHAPE"], ["square.li", "SQUARE"]], "file rows show the names");
      await page.keyboard.press("Enter");
      await h.waitFor(page, (p) => protodiag.state().folder === p, shapes());
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press("f");
      assert.deepEqual(await state(page), {mode: "folder", folder: shapes(), selected: null});
      await page.keyboard.press("Escape");
      assert.deepEqual(await state(page), {mode: "diagram", folder: shapes(), selected: null});

      await page.keyboard.press("f");
      const entries = await page.evaluate(() => history.length);
      const b = await page.evaluate(() => protodiag.screenBox("SQUARE"));
      await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
      await h.waitFor(page, () => protodiag.state().mode === "family");
      assert.deepEqual(await state(page), {mode: "family", folder: null, selected: "SQUARE"});
      assert.equal(await page.evaluate(() => history.length), entries + 1);
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().mode === "folder");
      assert.deepEqual(await state(page), {mode: "folder", folder: shapes(), selected: null});
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
    const opened = await h.openPage(browser, `${tree.url}#folder=${encodeURIComponent(shapes())}&pattern=round`);
    try {
      assert.deepEqual(await state(opened.page), {mode: "folder", folder: shapes(), selected: null});
      const shown = await opened.page.evaluate(() => protodiag.shown());
      assert.ok(!shown.boxes.includes("ROUND_BOX") && shown.hidden === 1, "the filters apply to it too");
      assert.deepEqual(opened.seen.errors, []);
    } finally {
      await opened.context.close();
    }
  });

  test("a folder of more than a folder view holds stays lit: the Folder button says why, f and folder(path) do nothing", async () => {
    const {context, page, seen} = await h.openPage(browser, wide.url);
    try {
      await page.keyboard.press("g");
      await page.keyboard.press("End"); // many/ open, wide/ then root.li under it
      await page.keyboard.press("ArrowUp");
      await page.keyboard.press("Enter");
      await h.waitFor(page, (p) => protodiag.state().folder === p, `${wide.dir}/wide`);
      const button = await page.evaluate(() => {
        const b = document.getElementById("mode");
        return {text: b.textContent, disabled: b.disabled, title: b.title, label: b.getAttribute("aria-label")};
      });
      assert.equal(button.text, "Folder");
      assert.equal(button.disabled, true);
      assert.match(button.title, new RegExp(`holds ${MOST + 1} prototypes, .*\\(${MOST}\\)`));
      assert.equal(button.label, button.title);
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press("f");
      assert.equal(await page.evaluate(() => protodiag.state().mode), "diagram");
      assert.equal(await page.evaluate((p) => protodiag.folder(p), `${wide.dir}/wide`), false);
      assert.deepEqual(await page.evaluate(() => {
        const {mode, folder} = protodiag.state();
        return {mode, folder};
      }), {mode: "diagram", folder: `${wide.dir}/wide`});
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
