// The first screen and a way in: the outline's roots by how much lies below
// them (natural order on ties), the isolated prototypes in one closed row,
// the hint that offers the largest root; keys that open never close; a
// disabled control that says why; no panel over another at 1024x768 and
// 1280x800; a focus ring wherever the keyboard goes.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

// OBJECT has the most below it; WRITER_95 and WRITER_918 one child each;
// LONE_2, LONE_10 and SELF (its own parent) have no relative.
const TREE = {
  OBJECT: [], WRITER_918: [], WRITER_95: [], LONE_10: [], LONE_2: [], SELF: ["SELF"],
  NUMBER: ["OBJECT"], INTEGER: ["NUMBER"], REAL: ["NUMBER"], TEXT: ["OBJECT"],
  W918_CHILD: ["WRITER_918"], W95_CHILD: ["WRITER_95"],
};

let browser;
let small;
let strip;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const files = {};
  for (const [name, parents] of Object.entries(TREE)) {
    files[`${name.startsWith("W") ? "writers" : "core"}/${name.toLowerCase()}.li`] =
      h.source(name, {parents, methods: [["act n:INTEGER", ""]]});
  }
  small = h.drawTree(work, "small", files);
  strip = h.drawTree(work, "strip", h.generatedTree(300).files);
});
if (!suite.skip) {
  const press = async (page, ...keys) => {
    for (const k of keys) await page.keyboard.press(k);
  };
  const focused = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
  const roots = (page) => page.evaluate(() => [...document.querySelectorAll("#outline [role=treeitem][aria-level='1']")]
    .sort((a, b) => a.offsetTop - b.offsetTop)
    .map((e) => [e.querySelector(".label").textContent, e.getAttribute("aria-expanded")]));

  test("the outline's roots: the most below first, natural order on ties, the isolated in one closed row at the end", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      await page.evaluate(() => protodiag.panel("outline"));
      assert.deepEqual(await roots(page), [["OBJECT", "false"], ["WRITER_95", "false"], ["WRITER_918", "false"],
        ["3 without relatives", "false"]]);
      await page.focus("#outline");
      await press(page, "End", "Enter");
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#outline [aria-level='2']")]
        .sort((a, b) => a.offsetTop - b.offsetTop).map((e) => e.querySelector(".label").textContent)),
      ["LONE_2", "LONE_10", "SELF"]);
      assert.equal(await page.evaluate(() => protodiag.selected()), null, "opening the row selects nothing");
      await press(page, "ArrowDown", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.selected() === "LONE_10");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the first screen offers the root with the most below it in one line; choosing it selects it", async () => {
    for (const [tree, outline] of [[small, false], [strip, true]]) {
      const {context, page, seen} = await h.openPage(browser, tree.url);
      try {
        assert.equal(await h.visible(page, "#outline"), outline, "a strip opens with the outline");
        const top = await page.evaluate(() => {
          protodiag.panel("outline");
          return document.querySelector("#outline [role=treeitem] .label").textContent;
        });
        const hint = await h.text(page, "#hint");
        assert.match(hint, new RegExp(`^Start with ${top} \\(\\d+ below\\), or type a name\\.$`));
        const lines = await page.$eval("#hint", (e) => Math.round(e.getBoundingClientRect().height / 17));
        assert.equal(lines, 1, "one line");
        await page.click("#hint .offer");
        await h.waitFor(page, (n) => protodiag.selected() === n, top);
        assert.equal(await h.visible(page, "#hint"), false, "the hint goes once something is chosen");
        await page.evaluate(() => protodiag.select(null));
        assert.equal(await h.visible(page, "#hint"), true);
        await h.fill(page, "#search", "x");
        assert.equal(await h.visible(page, "#hint"), false, "or something typed");
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("o opens the outline or goes into it, never closes it; Escape or the close button does", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      const blur = () => page.evaluate(() => document.activeElement?.blur());
      await press(page, "o");
      assert.deepEqual([await h.visible(page, "#outline"), await focused(page)], [true, "outline"]);
      await blur();
      await press(page, "o");
      assert.deepEqual([await h.visible(page, "#outline"), await focused(page)], [true, "outline"], "o again goes in");
      await press(page, "Escape");
      assert.equal(await h.visible(page, "#outline"), false);
      await press(page, "g");
      await blur();
      await press(page, "g");
      assert.deepEqual([await h.visible(page, "#folders"), await focused(page)], [true, "folders"]);
      await page.click("#side .close");
      assert.equal(await h.visible(page, "#side"), false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a disabled control says why, in its title and its accessible name", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      const said = (id) => page.evaluate((i) => {
        const e = document.getElementById(i);
        return {disabled: e.disabled, title: e.title, name: e.getAttribute("aria-label"), text: e.textContent};
      }, id);
      const mode = await said("mode");
      assert.equal(mode.disabled, true);
      assert.match(mode.title, /select one first/);
      assert.equal(mode.name, mode.title);
      await page.click("#show-filters");
      const lit = await said("hide-lit");
      assert.equal(lit.disabled, true);
      assert.match(lit.title, /light one in the folder outline/);
      assert.equal(lit.name, lit.title);

      await page.evaluate(() => protodiag.select("NUMBER"));
      assert.deepEqual(await said("mode"), {disabled: false, title: "The selection's family (f)",
        name: "The selection's family (f)", text: "Family"});
      await page.evaluate(() => protodiag.select(null));
      await page.evaluate(() => protodiag.panel("folders"));
      await page.focus("#folders");
      await press(page, "Home", "ArrowDown", "Enter");
      await h.waitFor(page, () => protodiag.state().folder !== null);
      assert.equal((await said("mode")).text, "Folder", "a lit folder: f shows it on its own");
      assert.equal((await said("hide-lit")).disabled, false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  // The floating parts the page shows, each a rectangle no other covers.
  const PANELS = ["finder", "side", "details", "overview", "keys"];
  async function assertApart(page, what) {
    const rects = await page.evaluate((ids) => ids.map((id) => {
      const e = document.getElementById(id);
      if (!e || !e.checkVisibility()) return null;
      const r = e.getBoundingClientRect();
      return {id, x0: r.left, y0: r.top, x1: r.right, y1: r.bottom};
    }).filter(Boolean), PANELS);
    const {w, hh} = await page.evaluate(() => ({w: innerWidth, hh: innerHeight}));
    for (const a of rects) {
      assert.ok(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= w && a.y1 <= hh, `${what}: ${a.id} in the window ${JSON.stringify(a)}`);
      for (const b of rects) {
        if (a.id >= b.id) continue;
        const overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
        assert.ok(!overlap, `${what}: ${a.id} ${JSON.stringify(a)} and ${b.id} ${JSON.stringify(b)} overlap`);
      }
    }
  }

  test("no text lies under a panel at 1024x768 and 1280x800, in every state", async () => {
    for (const viewport of [{width: 1024, height: 768}, {width: 1280, height: 800}]) {
      const {context, page, seen} = await h.openPage(browser, strip.url, {viewport});
      try {
        const at = `${viewport.width}x${viewport.height}`;
        await assertApart(page, `${at} first screen`);
        await page.evaluate(() => protodiag.select("SHAPE_ROOT"));
        await assertApart(page, `${at} a selection, its details`);
        await page.evaluate(() => document.activeElement?.blur());
        await press(page, "f");
        await assertApart(page, `${at} the family view`);
        await press(page, "h");
        await page.evaluate(() => protodiag.filter({pattern: "_1*", isolated: true, folders: ["x/y"]}));
        await assertApart(page, `${at} the filters`);
        await h.fill(page, "#search", "e");
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await assertApart(page, `${at} the results`);
        await page.evaluate(() => protodiag.panel("folders"));
        await assertApart(page, `${at} the folders`);
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  // Relative luminance and contrast (WCAG 2).
  const luminance = ([r, g, b]) => {
    const c = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * c(r) + 0.7152 * c(g) + 0.0722 * c(b);
  };
  const contrast = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };

  test("a focus ring wherever the keyboard goes, at least 3:1 against what lies around it", async () => {
    const {context, page, seen} = await h.openPage(browser, small.url);
    try {
      await page.evaluate(() => {
        protodiag.select("NUMBER");
        protodiag.panel("outline");
        protodiag.filter({isolated: true});
      });
      // The keyboard on the drawing: Escape in an empty search field.
      await press(page, "/", "Escape");
      // The ring of the focused element (or, for a tree, of its cursor row;
      // for the field, of the result it names), its colour and the
      // background of the panel it lies on.
      const ring = () => page.evaluate(() => {
        const rgb = (text) => (text.match(/[\d.]+/g) || []).slice(0, 3).map(Number);
        const e = document.activeElement;
        const id = e.getAttribute("aria-activedescendant");
        const shown = id ? document.getElementById(id) : e;
        const s = getComputedStyle(shown);
        const shadow = s.boxShadow.includes("inset") ? s.boxShadow : "";
        let under = shown.parentElement;
        while (under && ["rgba(0, 0, 0, 0)", "transparent"].includes(getComputedStyle(under).backgroundColor)) {
          under = under.parentElement;
        }
        const back = under ? getComputedStyle(under).backgroundColor : "rgb(241, 243, 245)";
        const line = s.outlineStyle !== "none" && parseFloat(s.outlineWidth) >= 2;
        return {what: e.id || e.className || e.tagName, line, shadow: shadow !== "",
          colour: line ? rgb(s.outlineColor) : rgb(shadow), back: rgb(back)};
      });
      const seenParts = new Set();
      // From the drawing, every stop of Tab through the page, up to where
      // the keyboard leaves it.
      for (let k = 0; k < 40; k++) {
        if (k > 0) await press(page, "Tab");
        const r = await ring();
        if (r.what === "BODY") break;
        seenParts.add(r.what);
        assert.ok(r.line || r.shadow, `${r.what} shows a ring`);
        assert.ok(contrast(r.colour, r.back) >= 3, `${r.what}: ${r.colour} on ${r.back}, ${contrast(r.colour, r.back)}`);
      }
      for (const part of ["search", "mode", "show-outline", "diagram", "outline", "chip", "close"]) {
        assert.ok(seenParts.has(part), `the keyboard reaches ${part} (${[...seenParts].join(", ")})`);
      }
      // The result the field names, while the keyboard is in the field.
      await press(page, "/");
      await page.keyboard.type("e");
      await press(page, "ArrowDown");
      const result = await ring();
      assert.ok(result.shadow && contrast(result.colour, result.back) >= 3, JSON.stringify(result));
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
