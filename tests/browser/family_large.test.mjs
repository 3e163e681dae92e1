// The family view on the shapes that could hang it: a prototype with 10,000
// children (bundled, then opened) and one with 10,000 ancestors in a chain.
// Each step has to finish within waitFor's time; the walks behind them use
// explicit stacks, so depth costs no call stack.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

const N = 10000;

// FAN_ROOT with N children; LINK_0 <- LINK_1 <- ... <- LINK_N, each the
// parent of the next.
function largeTree() {
  const files = {"fan_root.li": h.source("FAN_ROOT")};
  for (let i = 0; i < N; i++) files[`fan/c${i}.li`] = h.source(`FAN_${i}`, {parents: ["FAN_ROOT"]});
  for (let i = 0; i <= N; i++) files[`chain/l${i}.li`] = h.source(`LINK_${i}`, {parents: i > 0 ? [`LINK_${i - 1}`] : []});
  return files;
}

let browser;
let url;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  ({url} = h.drawTree(work, "tree", largeTree(), {env: {PROTODIAG_LAYOUT: "packed"}}));
});
if (!suite.skip) {
  const count = (page) => page.evaluate(() => {
    const s = protodiag.shown();
    return {boxes: s.boxes.length, bundled: s.bundles.reduce((n, b) => n + b.count, 0)};
  });

  test("10,000 children: a bundle of all but two dozen, opened by Enter, all drawn fitted; walking among the siblings", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    try {
      assert.equal(await page.evaluate(() => protodiag.family("FAN_ROOT")), true);
      const closed = await count(page);
      assert.equal(closed.boxes + closed.bundled, N + 1, "every child drawn or in the bundle");
      assert.ok(closed.boxes <= 30, `about two dozen drawn: ${closed.boxes}`);
      await page.keyboard.press("Enter");
      await h.waitFor(page, (n) => protodiag.shown().boxes.length === n, N + 1);
      await page.keyboard.press("0");
      await h.waitFor(page, () => protodiag.view().scale < 0.2);
      await page.mouse.move(400, 400);
      await h.wheel(page, 0, -480);
      await h.settledView(page);

      const first = await page.evaluate(() => protodiag.shown().boxes[1]);
      await page.evaluate((n) => protodiag.select(n), first);
      await page.keyboard.down("Shift");
      await page.keyboard.press("ArrowRight");
      await page.keyboard.up("Shift");
      await h.waitFor(page, (n) => protodiag.selected() !== n, first);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("10,000 ancestors in a chain: all drawn once, each above the next; one level fewer above by key", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    try {
      assert.equal(await page.evaluate((n) => protodiag.family(n), `LINK_${N}`), true);
      assert.deepEqual(await count(page), {boxes: N + 1, bundled: 0});
      assert.notEqual(await page.evaluate((n) => protodiag.screenBox(n), `LINK_${N}`), null, "the focus in view");
      const [a, b] = await page.evaluate((n) => {
        protodiag.setView({...protodiag.view(), scale: 0.02});
        return [protodiag.screenBox(`LINK_${n - 1}`), protodiag.screenBox(`LINK_${n}`)];
      }, N);
      assert.ok(a.y + a.height <= b.y, "the parent above its child");
      await page.keyboard.press("{");
      await h.waitFor(page, (n) => protodiag.state().up === n - 1, N);
      assert.deepEqual(await count(page), {boxes: N, bundled: 0});
      await page.keyboard.press("0");
      await h.settledView(page);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
