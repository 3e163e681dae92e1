// The hierarchy outline, a WAI-ARIA tree in the side panel: its rows (roots
// by descendants, children by name, a prototype under each parent, a cycle
// shown once, the descendant counts, the isolated ones in one row), its keys one by one, clicks, the selection
// it follows, and the large cases: a prototype with 10,000 children and one
// with 10,000 ancestors (under 60 roots, whose counts take a few frames),
// with only the rows in view in the document. A strip
// opens with the outline shown.
import assert from "node:assert/strict";
import path from "node:path";
import {test} from "node:test";
import * as h from "./helper.mjs";

// ALPHA and BETA are roots; DELTA has both as parents; FOXTROT names its
// parent twice; XRAY and YANKEE are each other's parent, which no root leads
// to; SELF is its own parent, and so has no other relative.
const SMALL = {
  ALPHA: [], BETA: [], CHARLIE: ["ALPHA"], DELTA: ["ALPHA", "BETA"], ECHO: ["CHARLIE"],
  FOXTROT: ["DELTA", "DELTA"], XRAY: ["YANKEE"], YANKEE: ["XRAY"], SELF: ["SELF"],
};
const FAN = 10000;
const CHAIN = 10000;
const TOPS = 60;

let browser;
let small;
let large;
let example;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [name, parents] of Object.entries(SMALL)) files[`${name.toLowerCase()}.li`] = h.source(name, {parents});
  small = h.drawTree(work, "small", files);
  // LINK_0, at the top of the chain, under TOPS roots: counting them all
  // takes more than one frame's share.
  const tops = Array.from({length: TOPS}, (_, k) => `TOP_${String(k).padStart(2, "0")}`);
  const big = {"fan.li": h.source("FAN"), "link_0.li": h.source("LINK_0", {parents: tops})};
  for (const name of tops) big[`tops/${name.toLowerCase()}.li`] = h.source(name);
  for (let i = 0; i < FAN; i++) big[`kids/kid_${i}.li`] = h.source(`KID_${i}`, {parents: ["FAN"]});
  for (let i = 1; i < CHAIN; i++) big[`chain/link_${i}.li`] = h.source(`LINK_${i}`, {parents: [`LINK_${i - 1}`]});
  const dir = h.writeTree(path.join(work, "large"), big);
  large = {url: h.runProtodiag(dir, path.join(work, "large.html"), {env: {PROTODIAG_LAYOUT: "packed"}})};
  large.url = `file://${large.url}`;
  example = h.drawExample(work);
});
if (!suite.skip) {
  // The rows in the document, in order: what each shows and says.
  const rows = (page, tree = "#outline") => page.evaluate((t) => [...document.querySelectorAll(`${t} [role=treeitem]`)]
    .sort((a, b) => a.offsetTop - b.offsetTop)
    .map((e) => ({
      label: e.querySelector(".label").textContent, mark: e.querySelector(".mark").textContent,
      count: e.querySelector(".count").textContent, level: Number(e.getAttribute("aria-level")),
      expanded: e.getAttribute("aria-expanded"), selected: e.getAttribute("aria-selected") === "true", id: e.id,
    })), tree);
  const labels = async (page) => (await rows(page)).map((r) => "  ".repeat(r.level - 1) + r.label + (r.mark ? " @" : ""));
  // The label of the row aria-activedescendant names.
  const cursor = (page, tree = "#outline") => page.evaluate((t) => {
    const id = document.querySelector(t).getAttribute("aria-activedescendant");
    return id ? document.getElementById(id)?.querySelector(".label").textContent : null;
  }, tree);
  const press = async (page, ...keys) => {
    for (const k of keys) await page.keyboard.press(k);
  };
  const focused = (page) => page.evaluate(() => document.activeElement?.id);
  // Every box the family view shows is drawn right of the open side panel.
  const rightOfThePanel = async (page) => {
    const right = await page.evaluate(() => document.getElementById("side").getBoundingClientRect().right);
    for (const name of await page.evaluate(() => protodiag.shown().boxes)) {
      const box = await page.evaluate((n) => protodiag.screenBox(n), name);
      assert.ok(box !== null && box.x >= right, `${name} right of the panel: ${JSON.stringify(box)}`);
    }
  };

  test("roots by descendants, children by name, a prototype under each parent, a cycle shown once, counts; the isolated apart", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      assert.equal(await h.visible(page, "#outline"), false, "a diagram that shows names opens without the outline");
      assert.equal(await page.evaluate(() => protodiag.panel("outline")), "outline");
      assert.equal(await page.evaluate(() => document.getElementById("outline").getAttribute("role")), "tree");
      assert.deepEqual((await rows(page)).map((r) => [r.label, r.count, r.level, r.expanded]), [
        ["ALPHA", "4", 1, "false"], ["BETA", "2", 1, "false"], ["XRAY", "1", 1, "false"],
        ["1 without relatives", "", 1, "false"],
      ]);
      await page.focus("#outline");
      // Everything open, from the top: Right opens a row, then goes to its first child.
      for (let k = 0; k < 30; k++) await press(page, "ArrowRight");
      await press(page, "Home");
      for (let k = 0; k < 20; k++) await press(page, "ArrowDown", "ArrowRight");
      assert.deepEqual(await labels(page), [
        "ALPHA", "  CHARLIE", "    ECHO", "  DELTA", "    FOXTROT",
        "BETA", "  DELTA", "    FOXTROT",
        "XRAY", "  YANKEE", "    XRAY @",
        "1 without relatives", "  SELF",
      ]);
      const all = await rows(page);
      assert.deepEqual(all.filter((r) => r.mark).map((r) => r.expanded), [null], "a cycle's row does not open");
      assert.deepEqual(all.map((r) => r.count), ["4", "1", "0", "1", "0", "2", "1", "0", "1", "1", "1", "", "0"]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("keys: o opens and focuses, Up, Down, Right, Left, Home, End, a letter, Enter selects and centres or opens a group; no key reaches the page", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      const data = await h.readData(page);
      await press(page, "o");
      assert.equal(await focused(page), "outline", "o opens the outline and focuses it");
      assert.equal(await cursor(page), "ALPHA");
      const view = await h.settledView(page);
      const steps = [
        ["ArrowRight", "ALPHA", ["ALPHA", "  CHARLIE", "  DELTA", "BETA", "XRAY", "1 without relatives"]],
        ["ArrowRight", "CHARLIE"],
        ["ArrowDown", "DELTA"],
        ["ArrowDown", "BETA"],
        ["ArrowUp", "DELTA"],
        ["ArrowLeft", "ALPHA"],
        ["ArrowLeft", "ALPHA", ["ALPHA", "BETA", "XRAY", "1 without relatives"]],
        ["End", "1 without relatives"],
        ["Home", "ALPHA"],
        ["x", "XRAY"],
        ["b", "BETA"],
        ["s", "BETA"], // SELF's row is closed in the group
        ["1", "1 without relatives"],
        ["a", "ALPHA"],
        ["a", "ALPHA"], // round from the end
        ["ArrowUp", "ALPHA"], // the first row stays
        ["x", "XRAY"],
        ["ArrowLeft", "XRAY"], // a root has no parent to go to
        ["End", "1 without relatives"],
        ["ArrowDown", "1 without relatives"], // the last row stays
        // Enter on the row that gathers the isolated ones opens it.
        ["Enter", "1 without relatives", ["ALPHA", "BETA", "XRAY", "1 without relatives", "  SELF"]],
        ["ArrowDown", "SELF"],
        ["+", "SELF"],
        ["0", "SELF"],
        ["o", "SELF"],
      ];
      for (const [key, want, shown] of steps) {
        await press(page, key);
        assert.equal(await cursor(page), want, `after ${key}`);
        if (shown) assert.deepEqual(await labels(page), shown, `rows after ${key}`);
      }
      assert.deepEqual(await h.settledView(page), view, "keys in the tree do not pan, zoom or fit the diagram");
      assert.equal(await h.visible(page, "#outline"), true, "o in the tree is a letter, not the panel's key");
      assert.equal(await page.evaluate(() => protodiag.selected()), null, "moving does not select");

      await press(page, "Home", "ArrowRight", "ArrowRight", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "DELTA");
      const b = h.box(data, data.names.indexOf("DELTA"));
      const centred = await h.settledView(page);
      assert.ok(Math.abs(centred.x - b.cx) <= 0.5 && Math.abs(centred.y - b.cy) <= 0.5, "Enter centres on the prototype");
      assert.deepEqual((await rows(page)).filter((r) => r.selected).map((r) => r.label), ["DELTA"]);
      assert.equal(await focused(page), "outline", "the focus stays in the tree");

      await press(page, "Escape");
      assert.equal(await h.visible(page, "#outline"), false, "Escape closes the panel");
      assert.equal(await page.evaluate(() => protodiag.selected()), "DELTA", "and keeps the selection");
      await press(page, "o");
      assert.equal(await cursor(page), "DELTA", "the outline opens again as it was");
      await page.evaluate(() => document.activeElement.blur());
      await press(page, "o");
      assert.equal(await h.visible(page, "#outline"), true, "o outside the open tree does not close it");
      assert.equal(await focused(page), "outline", "it goes into it");
      await press(page, "Escape");
      assert.equal(await h.visible(page, "#outline"), false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the outline follows the selection: the first path opens and the row shows selected; a row chosen stays", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      await page.evaluate(() => protodiag.panel("outline"));
      await h.fill(page, "#search", "foxtrot");
      await press(page, "Enter");
      await h.waitFor(page, () => protodiag.selected() === "FOXTROT");
      // The shortest path, the parent first by name: ALPHA, not BETA.
      assert.deepEqual(await labels(page), ["ALPHA", "  CHARLIE", "  DELTA", "    FOXTROT", "BETA", "XRAY",
        "1 without relatives"]);
      assert.deepEqual((await rows(page)).filter((r) => r.selected).map((r) => [r.label, r.level]), [["FOXTROT", 3]]);

      // A click on BETA's triangle opens it; a click on its DELTA chooses that row.
      const clickRow = async (n, part) => {
        const all = await page.$$("#outline [role=treeitem]");
        const ordered = [];
        for (const e of all) ordered.push([await e.evaluate((x) => x.offsetTop), e]);
        ordered.sort((a, b) => a[0] - b[0]);
        await (await ordered[n][1].$(part)).click();
      };
      await clickRow(4, ".toggle");
      assert.deepEqual((await labels(page)).slice(4, 6), ["BETA", "  DELTA"]);
      await clickRow(5, ".label");
      await h.waitFor(page, () => protodiag.selected() === "DELTA");
      const selected = (await rows(page)).map((r, k) => [k, r.selected]).filter(([, s]) => s).map(([k]) => k);
      assert.deepEqual(selected, [5], "the row clicked, under BETA, stays the selected one");
      assert.equal(await cursor(page), "DELTA");

      // Clearing the selection clears the row's.
      await page.evaluate(() => protodiag.select(null));
      assert.deepEqual((await rows(page)).filter((r) => r.selected), []);
      // Selected before the outline is made: revealed when it opens.
      await page.evaluate(() => protodiag.panel(null));
      assert.equal(await h.visible(page, "#side"), false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
    const again = await h.openPage(browser, `${small.url}#ECHO`);
    try {
      await again.page.evaluate(() => protodiag.panel("outline"));
      assert.deepEqual((await rows(again.page)).filter((r) => r.selected).map((r) => r.label), ["ECHO"]);
    } finally {
      await again.context.close();
    }
  });

  test("a strip opens with the outline shown, names on the first screen, fitted beside it; a diagram that shows names does not", async () => {
    for (const [url, strip] of [[large.url, true], [small.url, false], [example.url, false]]) {
      const {context, page, seen} = await h.openPage(browser, url);
      try {
        const scale = (await h.settledView(page)).scale;
        assert.equal(scale < 0.28, strip, `fitted scale ${scale}`);
        assert.equal(await h.visible(page, "#outline"), strip, url);
        assert.equal(await h.visible(page, "#folders"), false);
        if (strip) {
          assert.deepEqual((await rows(page)).slice(0, 3).map((r) => r.label), ["FAN", "TOP_00", "TOP_01"]);
          assert.notEqual(await focused(page), "outline", "the page's keys still work at once");
          // Fitted beside the panel; fitted to the whole window once it closes.
          const right = await page.$eval("#side", (e) => e.getBoundingClientRect().right);
          const {w} = await page.evaluate(() => ({w: innerWidth}));
          const data = await h.readData(page);
          const edges = async () => {
            const v = await h.settledView(page);
            return [(await h.windowPoint(page, v, 0, 0)).x, (await h.windowPoint(page, v, data.width, 0)).x];
          };
          const [left0, right0] = await edges();
          assert.ok(left0 >= right && right0 <= w, `the strip from ${left0} to ${right0}, the panel to ${right}`);
          await page.evaluate(() => protodiag.panel(null));
          const [left1, right1] = await edges();
          assert.ok(left1 >= 0 && left1 < right && right1 <= w && right1 - left1 >= right0 - left0, `${left1} to ${right1}`);
        }
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("10,000 children and 10,000 ancestors: counts over a few frames, only the rows in view in the document, wheel and End, a reveal 10,000 deep", async () => {
    const {context, page, seen} = await h.openPage(browser, large.url);
    try {
      // Every count in view is there after a few frames.
      await h.waitFor(page, () => [...document.querySelectorAll("#outline .count")].every((e) => /^\d+$/.test(e.textContent)));
      const first = await rows(page);
      assert.deepEqual(first.slice(0, 2).map((r) => [r.label, r.count]), [["FAN", String(FAN)], ["TOP_00", String(CHAIN)]]);
      assert.ok(first.length > 20 && first.slice(1).every((r) => r.count === String(CHAIN)), "each top reaches the whole chain");
      await page.focus("#outline");
      await press(page, "ArrowRight");
      const open = await rows(page);
      assert.ok(open.length < 80, `${open.length} rows in the document`);
      assert.deepEqual(open.slice(0, 3).map((r) => r.label), ["FAN", "KID_0", "KID_1"]);
      const box = await page.$eval("#outline", (e) => {
        const r = e.getBoundingClientRect();
        return {x: r.x + r.width / 2, y: r.y + r.height / 2};
      });
      await page.mouse.move(box.x, box.y);
      for (let k = 0; k < 10; k++) await h.wheel(page, 0, 2400);
      await h.waitFor(page, () => document.getElementById("outline").scrollTop > 20000);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const scrolled = await rows(page);
      assert.ok(scrolled.length < 80, `${scrolled.length} rows in the document after scrolling`);
      assert.ok(!scrolled.some((r) => r.label === "KID_0"), "the first rows left the document");
      await press(page, "End");
      assert.equal(await cursor(page), `TOP_${TOPS - 1}`);

      // The deepest link: every ancestor opens, one row a level, under the
      // first top by name.
      await page.evaluate((n) => protodiag.select(n), `LINK_${CHAIN - 1}`);
      const deep = (await rows(page)).filter((r) => r.selected);
      assert.deepEqual(deep.map((r) => [r.label, r.level]), [[`LINK_${CHAIN - 1}`, CHAIN + 1]]);
      await press(page, "ArrowLeft");
      assert.equal(await cursor(page), `LINK_${CHAIN - 2}`, "Left goes to the parent");
      await press(page, "Home");
      for (let k = 0; k < 3; k++) await press(page, "ArrowRight");
      assert.equal(await cursor(page), "KID_0");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("Enter on a row is a choice: a history entry each, Back returns; in the family view the row becomes the focus, fitted beside the panel", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      const entries = await page.evaluate(() => history.length);
      await page.evaluate(() => protodiag.panel("outline"));
      await page.focus("#outline");
      await press(page, "Home", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "ALPHA");
      await press(page, "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "BETA");
      assert.equal(await page.evaluate(() => history.length), entries + 2, "one entry a row chosen");
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.selected() === "ALPHA");
      assert.equal(await cursor(page), "ALPHA", "the outline follows the way back");

      await page.evaluate(() => document.activeElement.blur());
      await press(page, "f");
      await h.waitFor(page, () => protodiag.state().mode === "family");
      await page.focus("#outline");
      await press(page, "Home", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "BETA");
      const state = await page.evaluate(() => protodiag.state());
      assert.equal(state.mode, "family", "the family view stays, on the new focus");
      const shown = await page.evaluate(() => protodiag.shown().boxes);
      assert.ok(shown.includes("DELTA"), "BETA's child shown");
      await rightOfThePanel(page);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
    // A family as wide as the window: its rows too keep right of the panel.
    const wide = await h.openPage(browser, large.url);
    try {
      await wide.page.evaluate(() => protodiag.panel("outline"));
      assert.ok(await wide.page.evaluate(() => protodiag.family("FAN")));
      await rightOfThePanel(wide.page);
    } finally {
      await wide.context.close();
    }
  });
}
