// The address holds the whole view: the scale and centre, the open panel,
// the lit folder, the opened bundles and the boxes' style, each only where
// it differs from what the rest opens with. A page opened at an address
// the page gave shows the same, field by field; the mode and depth changes
// the reader makes are history entries of their own; old addresses keep
// their meaning, and one that does not parse opens the page plainly.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

const FAN = Array.from({length: 30}, (_, i) => `FAN_${String(i).padStart(2, "0")}`);

// ROOT above STRING and HUB (30 children: a bundle), in folders of their own.
function tree() {
  const files = {};
  const add = (dir, name, parents = []) => {
    files[`${dir}/${name.toLowerCase()}.li`] = h.source(name, {parents, attributes: [["size", "INTEGER"]]});
  };
  add("core", "ROOT");
  add("core", "STRING", ["ROOT"]);
  add("core/text", "TEXT", ["STRING"]);
  add("core/text", "LINE", ["TEXT"]);
  add("hub", "HUB", ["ROOT"]);
  for (const f of FAN) add("hub/fan", f, ["HUB"]);
  return files;
}

// A strip: 60 roots side by side, which opens with the outline shown.
function strip() {
  const files = {};
  for (let i = 0; i < 60; i++) files[`s/r${i}.li`] = h.source(`ROOT_${i}`);
  return files;
}

let browser;
let main;
let wide;
const suite = await h.browserSuite(async (launched, work) => {
  browser = launched;
  main = h.drawTree(work, "tree", tree());
  wide = h.drawTree(work, "strip", strip());
});
if (!suite.skip) {
  const address = (page) => page.evaluate(() => protodiag.address());
  const href = (page) => page.evaluate(() => location.href);
  const fragment = (page) => page.evaluate(() => location.hash);
  const state = (page) => page.evaluate(() => {
    const s = protodiag.state();
    return {...s, up: String(s.up), down: String(s.down)};
  });
  // Waits until the address holds the text (the view is written once it rests).
  const holds = (page, text) => h.waitFor(page, (t) => location.hash.includes(t), text);

  // The address's state of two pages alike, the views within the
  // address's rounding.
  function assertSameAddress(got, want, what) {
    const {view: gv, ...g} = got;
    const {view: wv, ...w} = want;
    assert.deepEqual(g, w, what);
    assert.equal(gv === null, wv === null, `${what}: a view or none`);
    if (gv === null) return;
    assert.ok(Math.abs(gv.x - wv.x) <= 0.06 && Math.abs(gv.y - wv.y) <= 0.06, `${what}: centre ${JSON.stringify([gv, wv])}`);
    assert.ok(Math.abs(gv.scale / wv.scale - 1) < 1e-3, `${what}: scale ${gv.scale} for ${wv.scale}`);
  }

  async function search(page, text) {
    await h.fill(page, "#search", text);
    await page.keyboard.press("Enter");
    await page.evaluate(() => document.activeElement.blur());
  }

  // Each field set as a reader sets it, from a fresh page: what the address
  // then holds of it.
  const FIELDS = [
    {field: "view: a selection in the diagram at the scale it was seen at", url: () => main.url, go: async (page) => {
      await search(page, "string");
      await page.evaluate(() => protodiag.setView({...protodiag.view(), scale: 0.741}));
      await page.keyboard.press("ArrowLeft");
      await holds(page, "view=");
    }, holds: ["#diagram=STRING&view=", ",0.741"]},
    {field: "view: nothing selected", url: () => main.url, go: async (page) => {
      await page.mouse.move(600, 400);
      await h.wheel(page, 0, -240);
      await holds(page, "view=");
    }, holds: ["#diagram&view="]},
    {field: "panel: the folders", url: () => main.url, go: async (page) => {
      await page.keyboard.press("g");
      await holds(page, "panel=folders");
    }, holds: ["#diagram&panel=folders"]},
    {field: "panel: none, where the page opens with the outline", url: () => wide.url, go: async (page) => {
      await page.click("#side .close");
      await holds(page, "panel=none");
    }, holds: ["#diagram&panel=none"]},
    {field: "folder: the lit folder", url: () => main.url, go: async (page) => {
      await page.keyboard.press("g");
      await h.waitFor(page, () => document.querySelectorAll("#folders [role=treeitem]").length > 0);
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.state().folder !== null);
      await holds(page, "folder=");
    }, holds: ["&folder=", "&panel=folders"]},
    {field: "open: a bundle opened", url: () => `${main.url}#family=HUB`, go: async (page) => {
      assert.equal((await page.evaluate(() => protodiag.shown().bundles)).length, 1);
      await page.keyboard.press("Enter");
      await holds(page, "open=HUB");
    }, holds: ["#family=HUB&open=HUB"]},
    {field: "boxes: names only", url: () => `${main.url}#family=STRING`, go: async (page) => {
      await page.keyboard.press("n");
      await holds(page, "boxes=");
    }, holds: ["#family=STRING&boxes="]},
    {field: "every field at once", url: () => `${main.url}#family=HUB`, go: async (page) => {
      await page.keyboard.press("Enter");
      await page.keyboard.press("n");
      await page.keyboard.press("[");
      await page.keyboard.press("o");
      await page.evaluate(() => document.activeElement.blur());
      await page.evaluate(() => protodiag.setView({...protodiag.view(), scale: 0.9}));
      await holds(page, ",0.9");
    }, holds: ["#family=HUB&down=0&boxes=", "&open=HUB&panel=outline&view="]},
  ];

  test("a page opened at an address the page gave shows the same, field by field", async () => {
    for (const {field, url, go, holds: parts} of FIELDS) {
      const first = await h.openPage(browser, url());
      let given;
      let held;
      try {
        await go(first.page);
        given = await href(first.page);
        held = await address(first.page);
        for (const part of parts) assert.ok(given.includes(part), `${field}: ${given} holds ${part}`);
        assert.deepEqual(first.seen.errors, [], field);
      } finally {
        await first.context.close();
      }
      const again = await h.openPage(browser, given);
      try {
        assertSameAddress(await address(again.page), held, `${field}, reopened at ${given}`);
        assert.equal(await href(again.page), given, `${field}: the address as given`);
        assert.deepEqual(again.seen.errors, [], field);
      } finally {
        await again.context.close();
      }
    }
  });

  test("what each field holds shows: the view, the panel, the folder lit, the bundle open, the boxes", async () => {
    const {context, page, seen} = await h.openPage(browser,
      `${main.url}#family=HUB&boxes=full&open=HUB&panel=folders&view=100.5,200,0.9`);
    try {
      assert.deepEqual(await page.evaluate(() => protodiag.view()), {x: 100.5, y: 200, scale: 0.9});
      assert.equal(await page.evaluate(() => document.getElementById("show-folders").getAttribute("aria-pressed")), "true");
      const shown = await page.evaluate(() => protodiag.shown());
      assert.deepEqual(shown.bundles, [], "the bundle open");
      assert.equal(shown.boxes.filter((n) => n.startsWith("FAN_")).length, FAN.length);
      assert.equal(await h.text(page, "#boxes"), "Names", "full boxes, the button offering names-only");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
    const lit = await h.openPage(browser, `${main.url}#diagram&folder=${encodeURIComponent(`${main.dir}/hub/fan`)}`);
    try {
      assert.equal(await lit.page.evaluate(() => protodiag.state().folder), `${main.dir}/hub/fan`);
      assert.equal(await lit.page.evaluate(() => protodiag.state().selected), null);
      assert.deepEqual(lit.seen.errors, []);
    } finally {
      await lit.context.close();
    }
  });

  test("mode and depth changes the reader makes are entries: select STRING, f, ], Back, Back returns to STRING in the diagram", async () => {
    const {context, page, seen} = await h.openPage(browser, main.url);
    try {
      const entries = await page.evaluate(() => history.length);
      await search(page, "string");
      await page.keyboard.press("f");
      await h.waitFor(page, () => protodiag.state().mode === "family");
      await page.keyboard.press("]");
      await h.waitFor(page, () => protodiag.state().down === 2);
      assert.equal(await page.evaluate(() => history.length), entries + 3, "the choice, the mode, the depth");
      assert.equal(await fragment(page), "#family=STRING&down=2");
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().down === 1);
      assert.deepEqual(await state(page), {mode: "family", selected: "STRING", up: "Infinity", down: "1", folder: null, filter: null});
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().mode === "diagram");
      assert.deepEqual(await state(page), {mode: "diagram", selected: "STRING", up: "Infinity", down: "1", folder: null, filter: null});
      assert.equal(await fragment(page), "#STRING");
      await page.evaluate(() => history.forward());
      await h.waitFor(page, () => protodiag.state().mode === "family");
      // The script's changes rewrite the current entry.
      await page.evaluate(() => protodiag.family("HUB", {down: 3}));
      assert.equal(await page.evaluate(() => history.length), entries + 3);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  // Old addresses, and ones that follow no form or name nothing.
  const OPENS = [
    ["#STRING", {mode: "diagram", selected: "STRING"}],
    ["#family=HUB&up=1&show=descendants", {mode: "family", selected: "HUB"}],
    ["#diagram=STRING&view=1,2", null],
    ["#diagram=STRING&view=1,2,0", null],
    ["#diagram=STRING&panel=left", null],
    ["#family=HUB&open=NO_SUCH", null],
    ["#diagram=HUB&open=HUB", null],
    ["#diagram&folder=no%2Fsuch", null],
    ["#family=HUB&boxes=tiny", null],
    ["#family=HUB&view=1,2,3&view=1,2,3", null],
  ];

  test("old addresses keep their meaning; any other that does not parse opens the page plainly", async () => {
    for (const [given, want] of OPENS) {
      const {context, page, seen} = await h.openPage(browser, main.url + given);
      try {
        const s = await page.evaluate(() => protodiag.state());
        assert.deepEqual({mode: s.mode, selected: s.selected}, want ?? {mode: "diagram", selected: null}, given);
        if (want === null) {
          assert.deepEqual(await page.evaluate(() => protodiag.view()), await page.evaluate(() => {
            protodiag.fit();
            return protodiag.view();
          }), `${given}: the fitted view`);
        }
        assert.deepEqual(seen.errors, [], given);
      } finally {
        await context.close();
      }
    }
  });
}
