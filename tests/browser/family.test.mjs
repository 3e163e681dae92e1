// The family view, driven by real clicks and keys: the layout's rules seen
// through protodiag.screenBox (no overlap, parents above children, names
// legible, siblings wrapped, a wide fan bundled and the bundle adding up),
// a cycle and a self-parent drawn once, a click on a box making it the
// focus, the direction and depth keys and buttons, walking the hierarchy,
// and the way back to the whole diagram.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

const FAN = Array.from({length: 30}, (_, i) => `FAN_${String(i).padStart(2, "0")}`);

// Two roots; MID with two parents; under it a leaf and a prototype that is
// its own parent and names MID twice; a cycle apart (CYC_A and CYC_B each
// other's parent: the tool keeps both links only where nothing else leads
// to them); HUB with 30 children.
function familyTree() {
  const files = {};
  const add = (name, parents = [], attributes = []) => {
    files[`${name.startsWith("FAN") ? "fan" : "core"}/${name.toLowerCase()}.li`] = h.source(name, {parents, attributes});
  };
  add("ROOT");
  add("MIXIN");
  add("BASE", ["ROOT"], [["size", "INTEGER"]]);
  add("MID", ["BASE", "MIXIN"], [["count", "INTEGER"], ["label", "STRING"]]);
  add("LEAF", ["MID"]);
  add("CYC_A", ["CYC_B"]);
  add("CYC_B", ["CYC_A"]);
  add("SELFISH", ["SELFISH", "MID", "MID"]);
  add("HUB", ["ROOT"]);
  for (const f of FAN) add(f, ["HUB"]);
  return files;
}

let browser;
let url;
let data;
let rel;
const suite = await h.browserSuite(async (launched, work) => {
  browser = launched;
  ({url} = h.drawTree(work, "tree", familyTree()));
  data = await h.pageData(browser, url);
  rel = h.hierarchy(data);
});
if (!suite.skip) {
  const state = (page) => page.evaluate(() => {
    const s = protodiag.state();
    return {...s, up: s.up === Infinity ? "all" : s.up, down: s.down === Infinity ? "all" : s.down};
  });
  const boxes = (page, names) => page.evaluate((list) => list.map((n) => protodiag.screenBox(n)), names);
  const centre = (b) => ({x: b.x + b.width / 2, y: b.y + b.height / 2});
  const named = (name) => data.names.indexOf(name);

  // Opens the page, clicks the box of name in the whole diagram and presses f.
  async function familyByClick(name) {
    const opened = await h.openPage(browser, url);
    const {page} = opened;
    const b = h.box(data, named(name));
    const view = {x: b.cx, y: b.cy, scale: 1};
    await page.evaluate((v) => protodiag.setView(v), view);
    const at = await h.windowPoint(page, view, b.cx, b.cy);
    await page.mouse.click(at.x, at.y);
    await h.waitFor(page, (n) => protodiag.selected() === n, name);
    await page.keyboard.press("f");
    await h.waitFor(page, () => protodiag.state().mode === "family");
    return opened;
  }

  function assertApart(list, what) {
    for (let a = 0; a < list.length; a++) {
      for (let b = a + 1; b < list.length; b++) {
        const p = list[a].box;
        const q = list[b].box;
        const apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
        assert.ok(apart, `${what}: ${list[a].name} and ${list[b].name} overlap`);
      }
    }
  }

  function assertAbove(byName, parent, child) {
    const p = byName.get(parent);
    const c = byName.get(child);
    assert.ok(p.y + p.height < c.y, `${parent} (bottom ${p.y + p.height}) is above its child ${child} (top ${c.y})`);
  }

  test("f on a selected prototype with two parents and a self-parent below, then a cycle: each once, apart, parents above, legible", async () => {
    const {context, page, seen} = await familyByClick("MID");
    try {
      assert.deepEqual(await state(page), {mode: "family", selected: "MID", up: "all", down: 1, folder: null, filter: null});
      const shown = await page.evaluate(() => protodiag.shown());
      assert.deepEqual([...shown.boxes].sort(), ["BASE", "LEAF", "MID", "MIXIN", "ROOT", "SELFISH"]);
      assert.deepEqual(shown.bundles, []);
      const list = (await boxes(page, shown.boxes)).map((box, k) => ({name: shown.boxes[k], box}));
      const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
      for (const {name, box} of list) {
        assert.ok(box, `${name} is drawn in view`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= w && box.y + box.height <= wh, `${name} fits in the window`);
      }
      assertApart(list, "MID's family");
      const byName = new Map(list.map((e) => [e.name, e.box]));
      for (const [parent, child] of [["ROOT", "BASE"], ["BASE", "MID"], ["MIXIN", "MID"], ["MID", "LEAF"], ["MID", "SELFISH"]]) {
        assertAbove(byName, parent, child);
      }
      // Names are drawn at 12 px times the scale: 9 CSS px or more.
      assert.ok((await page.evaluate(() => protodiag.view().scale)) * 12 >= 9, "names legible");

      // The cycle, every level each way: each of the two once, one above the other.
      await h.fill(page, "#search", "cyc_a");
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.state().selected === "CYC_A");
      assert.equal(await page.evaluate(() => protodiag.family("CYC_A", {up: Infinity, down: Infinity})), true);
      assert.deepEqual(await page.evaluate(() => {
        const s = protodiag.shown();
        return {boxes: s.boxes, bundles: s.bundles, links: s.links.map((l) => `${l.child} -> ${l.parent}`), hidden: s.hidden};
      }), {boxes: ["CYC_A", "CYC_B"], bundles: [], links: ["CYC_A -> CYC_B", "CYC_B -> CYC_A"], hidden: 0});
      const [a, b] = await boxes(page, ["CYC_A", "CYC_B"]);
      assert.ok(b.y + b.height < a.y, "CYC_B, CYC_A's parent, above it");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a wide fan: siblings wrap into rows, the children beyond the bound make one bundle that adds up and opens on a click and on Enter", async () => {
    const {context, page, seen} = await familyByClick("HUB");
    try {
      const shown = await page.evaluate(() => protodiag.shown());
      const fans = shown.boxes.filter((n) => n.startsWith("FAN_"));
      assert.equal(shown.bundles.length, 1);
      assert.equal(shown.bundles[0].parent, "HUB");
      assert.ok(fans.length >= 12 && fans.length <= 30, `about two dozen shown: ${fans.length}`);
      assert.equal(fans.length + shown.bundles[0].count, FAN.length, "the bundle adds up");
      const list = (await boxes(page, shown.boxes)).map((box, k) => ({name: shown.boxes[k], box}));
      assertApart(list, "HUB's family");
      const rows = new Set(list.filter((e) => e.name.startsWith("FAN_")).map((e) => Math.round(e.box.y)));
      assert.ok(rows.size >= 2, `the siblings wrap into rows: ${rows.size}`);
      const {w} = await page.evaluate(() => ({w: innerWidth}));
      for (const {name, box} of list) assert.ok(box.x >= 0 && box.x + box.width <= w, `${name} within the window's width`);

      // The bundle follows HUB's last shown child, in its row.
      const last = list.find((e) => e.name === fans[fans.length - 1]).box;
      const gap = 20 * (await page.evaluate(() => protodiag.view().scale));
      await page.mouse.click(last.x + last.width + gap + 6, last.y + 6);
      await h.waitFor(page, () => protodiag.shown().bundles.length === 0);
      assert.equal((await page.evaluate(() => protodiag.shown().boxes)).filter((n) => n.startsWith("FAN_")).length, 30);

      // Another focus and back: the bundle closed again; Enter opens it.
      await page.keyboard.down("Shift");
      await page.keyboard.press("ArrowDown");
      await h.waitFor(page, () => protodiag.state().selected !== "HUB");
      await page.keyboard.press("ArrowUp");
      await page.keyboard.up("Shift");
      await h.waitFor(page, () => protodiag.state().selected === "HUB" && protodiag.shown().bundles.length === 1);
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.shown().bundles.length === 0);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a click on a box of the family view, or on a link in the details, makes it the focus and adds a history entry, as a change of direction does; Back and Forward return", async () => {
    const {context, page, seen} = await familyByClick("MID");
    try {
      await page.keyboard.press("a");
      await h.waitFor(page, () => protodiag.state().down === 0);
      const entries = await page.evaluate(() => history.length);
      const [base] = await boxes(page, ["BASE"]);
      await page.mouse.click(centre(base).x, centre(base).y);
      await h.waitFor(page, () => protodiag.state().selected === "BASE");
      assert.deepEqual(await state(page), {mode: "family", selected: "BASE", up: "all", down: 0, folder: null, filter: null});
      assert.deepEqual([...(await page.evaluate(() => protodiag.shown().boxes))].sort(), ["BASE", "ROOT"]);
      await page.keyboard.press("b");
      await h.waitFor(page, () => protodiag.state().down === 1);
      await h.clickText(page, "#details .children button", "MID");
      await h.waitFor(page, () => protodiag.state().selected === "MID");
      assert.equal(await page.evaluate(() => history.length), entries + 3, "one entry a choice, one the direction's change");

      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().selected === "BASE");
      assert.deepEqual(await state(page), {mode: "family", selected: "BASE", up: "all", down: 1, folder: null, filter: null});
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().down === 0);
      assert.deepEqual(await state(page), {mode: "family", selected: "BASE", up: "all", down: 0, folder: null, filter: null});
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().selected === "MID");
      assert.deepEqual(await state(page), {mode: "family", selected: "MID", up: "all", down: 0, folder: null, filter: null});
      await page.evaluate(() => history.forward());
      await h.waitFor(page, () => protodiag.state().selected === "BASE");
      assert.deepEqual(await state(page), {mode: "family", selected: "BASE", up: "all", down: 0, folder: null, filter: null});
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("0, the Fit button and fit() fit the whole family in the window, after a zoom and a pan", async () => {
    const {context, page, seen} = await familyByClick("HUB");
    try {
      const away = async () => {
        await page.mouse.move(500, 400);
        await h.wheel(page, 0, -480);
        await page.keyboard.press("ArrowLeft");
        return h.settledView(page);
      };
      const views = [];
      for (const fit of [() => page.keyboard.press("0"), () => page.click("#fit"), () => page.evaluate(() => protodiag.fit())]) {
        const moved = await away();
        await fit();
        const view = await h.settledView(page);
        assert.notDeepEqual(view, moved);
        views.push(view);
      }
      assert.deepEqual(views[1], views[0]);
      assert.deepEqual(views[2], views[0]);
      const shown = await page.evaluate(() => protodiag.shown().boxes);
      const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
      for (const [k, box] of (await boxes(page, shown)).entries()) {
        assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= w && box.y + box.height <= wh, `${shown[k]} in the window`);
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  // Keys and buttons in turn on MID's family (two levels of ancestors).
  const STEPS = [
    {press: "a", up: "all", down: 0},
    {press: "d", up: 0, down: 1},
    {press: "b", up: "all", down: 1},
    {press: "]", up: "all", down: 2},
    {press: "[", up: "all", down: 1},
    {press: "{", up: 1, down: 1},
    {press: "}", up: 2, down: 1},
    {click: "#show-descendants", up: 0, down: 1},
    {click: "#show-both", up: 2, down: 1},
    {click: "#up-fewer", up: 1, down: 1},
    {click: "#down-more", up: 1, down: 2},
    {click: "#down-fewer", up: 1, down: 1},
    {click: "#up-more", up: 2, down: 1},
    {click: "#show-ancestors", up: 2, down: 0},
  ];

  test("keys and buttons show ancestors only, descendants only or both, and change the depths by one", async () => {
    const {context, page, seen} = await familyByClick("MID");
    try {
      for (const step of STEPS) {
        if (step.press) await page.keyboard.press(step.press);
        else await page.click(step.click);
        const now = await state(page);
        assert.deepEqual({up: now.up, down: now.down}, {up: step.up, down: step.down}, `after ${step.press || step.click}`);
        const shown = await page.evaluate(() => protodiag.shown().boxes);
        assert.equal(shown.includes("ROOT"), now.up === "all" || now.up >= 2, `ROOT shown with up ${now.up}`);
        assert.equal(shown.includes("LEAF"), now.down !== 0, `LEAF shown with down ${now.down}`);
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("n and the boxes button switch names-only and full boxes; f and the mode button go back to the diagram centred on the focus", async () => {
    const {context, page, seen} = await familyByClick("MID");
    try {
      const height = async () => {
        const b = await page.evaluate(() => protodiag.screenBox("MID"));
        return b.height / (await page.evaluate(() => protodiag.view().scale));
      };
      const full = await height();
      assert.equal(full, h.box(data, named("MID")).h, "full boxes as in the diagram");
      await page.keyboard.press("n");
      assert.equal(await height(), 30, "a names-only box holds one line");
      await page.click("#boxes");
      assert.equal(await height(), full);

      await page.keyboard.press("f");
      await h.waitFor(page, () => protodiag.state().mode === "diagram");
      assert.equal(await page.evaluate(() => protodiag.shown()), null);
      const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
      const mid = centre(await page.evaluate(() => protodiag.screenBox("MID")));
      assert.ok(Math.abs(mid.x - w / 2) < 1 && Math.abs(mid.y - wh / 2) < 1, `centred on MID: ${JSON.stringify(mid)}`);
      await page.click("#mode");
      await h.waitFor(page, () => protodiag.state().mode === "family");
      await page.keyboard.press("Escape");
      await h.waitFor(page, () => protodiag.state().mode === "diagram");
      assert.equal(await page.evaluate(() => protodiag.selected()), "MID", "Escape leaves the family view, keeps the selection");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  // Shift and an arrow from a prototype, in either mode; the expected one
  // read from the data block (first parent, first child, next and previous
  // among the first parent's children).
  const WALKS = [
    {from: "MID", key: "ArrowUp", to: () => data.names[rel.parents[named("MID")][0]]},
    {from: "MID", key: "ArrowDown", to: () => data.names[rel.children[named("MID")][0]]},
    {from: "FAN_03", key: "ArrowRight", to: () => data.names[rel.children[named("HUB")][rel.children[named("HUB")].indexOf(named("FAN_03")) + 1]]},
    {from: "FAN_03", key: "ArrowLeft", to: () => data.names[rel.children[named("HUB")][rel.children[named("HUB")].indexOf(named("FAN_03")) - 1]]},
    {from: "ROOT", key: "ArrowUp", to: () => "ROOT"},
  ];

  for (const mode of ["diagram", "family"]) {
    test(`in the ${mode}, shift and the arrows walk to the first parent, the first child and the siblings`, async () => {
      const {context, page, seen} = await h.openPage(browser, url);
      try {
        for (const walk of WALKS) {
          await page.evaluate((n, m) => (m === "family" ? protodiag.family(n) : protodiag.select(n)), walk.from, mode);
          await page.keyboard.down("Shift");
          await page.keyboard.press(walk.key);
          await page.keyboard.up("Shift");
          const to = walk.to();
          await h.waitFor(page, (n) => protodiag.selected() === n, to);
          assert.equal((await state(page)).mode, mode, "the mode stays");
          assert.ok(await page.evaluate((n) => protodiag.screenBox(n) !== null, to), `${to} drawn`);
        }
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    });
  }
}
