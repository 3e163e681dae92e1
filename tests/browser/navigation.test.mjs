// Real input events (CDP mouse and keys) move and zoom the view, in the whole
// diagram and in the family view: a drag moves the drawing with the pointer,
// the wheel zooms around the pointer, the keys zoom, fit and pan, and a click
// in the overview moves the view there.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

let browser;
let url;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  ({url} = h.drawTree(work, "gen", h.generatedTree(300).files));
});
if (!suite.skip) {
  // A page at a view in the middle of the diagram, away from its edges, or
  // of the family view of a root (its layout's coordinates).
  async function pageAt(scale, mode = "diagram") {
    const opened = await h.openPage(browser, url);
    const data = await h.readData(opened.page);
    let view = {x: data.width / 2, y: data.height / 2, scale};
    if (mode === "family") {
      await opened.page.evaluate(() => protodiag.family("SHAPE_ROOT", {down: 2}));
      view = {...(await opened.page.evaluate(() => protodiag.view())), scale};
    }
    await opened.page.evaluate((v) => protodiag.setView(v), view);
    return {...opened, data, view: await h.settledView(opened.page)};
  }

  const MODES = [{mode: "diagram", selected: null}, {mode: "family", selected: "SHAPE_ROOT"}];

  const close = (a, b, what, tolerance = 1e-3) =>
    assert.ok(Math.abs(a - b) <= tolerance, `${what}: ${a}, expected ${b}`);

  for (const [scale, {mode, selected}] of [[1, MODES[0]], [0.25, MODES[0]], [3, MODES[0]], [1, MODES[1]], [0.25, MODES[1]]]) {
    test(`a drag by (dx, dy) moves the centre by (-dx, -dy) / scale, at scale ${scale}, in the ${mode}`, async () => {
      const {context, page, view, seen} = await pageAt(scale, mode);
      try {
        const start = {x: 700, y: 450};
        assert.equal(await h.elementAt(page, start), "diagram");
        const [dx, dy] = [-180, 95];
        await page.mouse.move(start.x, start.y);
        await page.mouse.down();
        await page.mouse.move(start.x + dx, start.y + dy, {steps: 12});
        await page.mouse.up();
        const moved = await h.settledView(page);
        close(moved.scale, view.scale, "scale");
        close(moved.x, view.x - dx / scale, "x");
        close(moved.y, view.y - dy / scale, "y");
        assert.equal(await page.evaluate(() => protodiag.selected()), selected, "a drag selects nothing");
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  // (A family view taller than the window scrolls on the wheel without
  // Control: family_layered.test.mjs; at 0.3 this one is not.)
  for (const [pinch, {mode}, scale] of [[false, MODES[0], 1], [true, MODES[0], 1], [false, MODES[1], 0.3], [true, MODES[1], 1]]) {
    test(`the wheel${pinch ? " with Control (a trackpad's pinch)" : ""} zooms around the pointer in the ${mode} at scale ${scale}: the point under it stays put`, async () => {
      const {context, page, view, seen} = await pageAt(scale, mode);
      try {
        if (pinch) await page.keyboard.down("Control");
        const pointer = {x: 540, y: 330};
        assert.equal(await h.elementAt(page, pointer), "diagram");
        const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
        const under = (v) => ({X: v.x + (pointer.x - w / 2) / v.scale, Y: v.y + (pointer.y - wh / 2) / v.scale});
        const before = under(view);
        await page.mouse.move(pointer.x, pointer.y);
        await h.wheel(page, 0, -240);
        await h.waitFor(page, (s) => protodiag.view().scale !== s, view.scale);
        const zoomedIn = await h.settledView(page);
        assert.ok(zoomedIn.scale > view.scale, `wheel up zooms in: ${zoomedIn.scale} after ${view.scale}`);
        close(under(zoomedIn).X, before.X, "X under the pointer", 0.01);
        close(under(zoomedIn).Y, before.Y, "Y under the pointer", 0.01);

        await h.wheel(page, 0, 480);
        await h.waitFor(page, (s) => protodiag.view().scale !== s, zoomedIn.scale);
        const zoomedOut = await h.settledView(page);
        assert.ok(zoomedOut.scale < zoomedIn.scale, `wheel down zooms out: ${zoomedOut.scale} after ${zoomedIn.scale}`);
        close(under(zoomedOut).X, before.X, "X under the pointer", 0.01);
        close(under(zoomedOut).Y, before.Y, "Y under the pointer", 0.01);
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test("keys: + and - zoom, an arrow key pans, 0 fits, and so does the fit button", async () => {
    const {context, page, view} = await pageAt(1);
    try {
      await page.evaluate(() => protodiag.fit());
      const fitted = await h.settledView(page);
      await page.evaluate((v) => protodiag.setView(v), view);
      await page.keyboard.press("+");
      const plus = await h.settledView(page);
      assert.ok(plus.scale > view.scale, `+ zooms in: ${plus.scale}`);
      await page.keyboard.press("-");
      await page.keyboard.press("-");
      const minus = await h.settledView(page);
      assert.ok(minus.scale < plus.scale && minus.scale < view.scale, `- zooms out: ${minus.scale}`);
      await page.keyboard.press("ArrowRight");
      const right = await h.settledView(page);
      assert.ok(right.x > minus.x && right.y === minus.y, `ArrowRight shows more of the right: ${right.x} after ${minus.x}`);
      await page.keyboard.press("0");
      const zero = await h.settledView(page);
      for (const k of ["x", "y", "scale"]) close(zero[k], fitted[k], `0 fits: ${k}`, 1e-6);
      await page.evaluate((v) => protodiag.setView(v), view);
      await page.click("#fit");
      const button = await h.settledView(page);
      for (const k of ["x", "y", "scale"]) close(button[k], fitted[k], `the fit button fits: ${k}`, 1e-6);
    } finally {
      await context.close();
    }
  });

  test("a click in the overview moves the view there", async () => {
    const {context, page} = await pageAt(2);
    try {
      const r = await page.evaluate(() => {
        const b = document.getElementById("overview").getBoundingClientRect();
        return {left: b.left, top: b.top, width: b.width, height: b.height};
      });
      assert.ok(r.width > 0 && r.height > 0, "the overview shows");
      const at = async (fx) => {
        await page.mouse.click(r.left + r.width * fx, r.top + r.height / 2);
        return h.settledView(page);
      };
      const left = await at(0.2);
      const right = await at(0.8);
      assert.ok(left.x < right.x, `left of the overview (${left.x}) is left of its right (${right.x})`);
      assert.equal(right.scale, left.scale, "the overview moves, it does not zoom");
    } finally {
      await context.close();
    }
  });
}
