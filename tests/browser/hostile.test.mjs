// Source text decides the names and lines the page shows (on the canvas, in
// the search results, the details and the side panel's trees). Names, slot lines,
// file names and the directory argument below hold markup, comment openers,
// script text, quotes, backslashes, backticks, entity forms, the bytes of
// U+2028 and U+2029, control bytes and every byte from 0x80 to 0xFF, in the
// forms that survive the parser (it lower-cases the text, removes "..."
// literals, comments and parenthesised groups, cuts a name at ";" or "->",
// drops its spaces and line feeds and upper-cases it). The page must load,
// run none of it, and show each text as the SVG of the same tree shows it;
// the family view draws them as text too.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";
import * as h from "./helper.mjs";

const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === "string" ? Buffer.from(p, "latin1") : Buffer.from(p))));
const range = (from, to) => Array.from({length: to - from + 1}, (_, i) => from + i);
const utf8 = (s) => Buffer.from(s, "utf8");

// Header names as written in the source (the parser upper-cases them); each
// starts with ZZ so that one search lists them all.
const NAMES = [
  bytes("zz1</script><script>pwned=1</script>"),
  bytes("zz2<!--<script>"),
  bytes("zz3<img\tsrc=x\tonerror=pwned=3>"),
  bytes("zz4`${pwned=4}`"),
  bytes("zz5\\\"'\\\\x'\\"),
  bytes("zz6&lt&amp&#60&#x3c&quot"),
  bytes("zz7", utf8("\u2028"), "x", utf8("\u2029")),
  bytes("zz8", range(0x80, 0xbf)),
  bytes("zz9", range(0xc0, 0xff)),
  bytes("zz10]]></title></style></textarea><plaintext>"),
  bytes("zz11\\u003c\\u2028\\n\\x3c"),
  bytes("zz12", [0x01, 0x0b, 0x7f, 0x0d], "\t<b>", [0x1b], "["),
];

// A prototype whose slot lines hold the same forms (an attribute's text ends
// before "=", so markup with attributes goes into a method's result type).
const SLOTS = bytes(
  "Section Header\n  + name := zz20slots;\n",
  "Section Inherit\n  - parent:zz1</script><script>pwned=1</script> := x;\n",
  "Section Public\n",
  "  + <script>alert`1`</script>:</script><script>alert`2`</script>;\n",
  "  + zz_comment:<!--x;\n",
  "  + zz_ls", utf8("\u2028"), ":ps", utf8("\u2029"), ";\n",
  "  + zz_hi", [0x80, 0xff], ":", [0xc0, 0xe9, 0xfe], ";\n",
  "  + zz_q\\\"x\\\\:back`tick'q;\n",
  "  + zz_amp&lt:&amp&#60;\n",
  "  + run :<img\tsrc=x\tonerror=alert`4`> <- ( go; );\n",
  "  + zz", range(0x80, 0xff), " :t", range(0xa0, 0xbf), " <- ( go; );\n",
);

function hostileTree(root) {
  const files = {};
  files["root.li"] = "Section Header\n  + name := hostile_root;\n";
  NAMES.forEach((name, i) => {
    files[`n/n${i}.li`] = bytes("Section Header\n  + name := ", name, ";\n",
      "Section Inherit\n  - parent:HOSTILE_ROOT := HOSTILE_ROOT;\n");
  });
  files["s/slots.li"] = SLOTS;
  // A file name with markup: the details panel shows the path.
  files["f/<img src=x onerror=alert(9)>.li"] = "Section Header\n  + name := zz13file;\n";
  return h.writeTree(root, files);
}

let browser;
let hostile;
let example;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  // The directory argument, shown as the page's title, holds markup too.
  const typed = `${work}/t</script><script>alert\`8\`</script>`;
  fs.mkdirSync(typed, {recursive: true});
  hostileTree(typed);
  hostile = h.drawBoth(typed, h.writeTree(path.join(work, "out"), {}));
  example = h.drawExample(work);
});
if (!suite.skip) {
  // What a page leaves in its window and its document once loaded, with
  // both side panels made (the outline opens at load for a strip only).
  const footprint = (page) => page.evaluate(() => (protodiag.panel("folders"), protodiag.panel("outline"), {
    globals: Object.getOwnPropertyNames(window).sort(),
    tags: [...document.querySelectorAll("*")].map((e) => e.localName).sort().filter((t, i, a) => t !== a[i - 1]),
    scripts: document.scripts.length,
  }));

  test("the page of hostile names loads, runs none of them and asks for nothing else", async () => {
    const {context, page, seen} = await h.openPage(browser, hostile.url);
    const plain = await h.openPage(browser, example.url);
    try {
      // Let anything that could have been planted run.
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
      assert.deepEqual(seen.dialogs, []);
      assert.deepEqual(seen.errors, []);
      assert.deepEqual(h.foreignRequests(seen, hostile.url), []);
      const mine = await footprint(page);
      assert.deepEqual(mine, await footprint(plain.page), "the same globals, elements and scripts as the example's page");
      assert.deepEqual(mine.globals.filter((g) => /pwned/i.test(g)), []);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.state), "ready");
    } finally {
      await context.close();
      await plain.context.close();
    }
  });

  test("each hostile name shows in the search results and in the details as the SVG shows it", async () => {
    const {context, page, seen} = await h.openPage(browser, hostile.url);
    try {
      const svg = await h.svgBoxes(browser, hostile.svg);
      const data = await h.readData(page);
      const wanted = svg.map((b, i) => ({i, name: b.name.join("\n")})).filter((b) => /zz/i.test(b.name));
      assert.equal(wanted.length, NAMES.length + 2, "every hostile prototype is drawn");

      await h.fill(page, "#search", "zz");
      await h.waitFor(page, (n) => document.querySelectorAll("#results button.name").length === n, wanted.length);
      const listed = await page.evaluate(() => [...document.querySelectorAll("#results button.name")]
        .map((b) => b.textContent));
      assert.deepEqual(listed.map(h.shown).sort(), wanted.map((b) => h.shown(b.name)).sort());

      // Each result, in the order listed, selects its own prototype.
      const left = [...wanted];
      for (let k = 0; k < listed.length; k++) {
        const {i, name} = left.splice(left.findIndex((b) => h.shown(b.name) === h.shown(listed[k])), 1)[0];
        assert.equal(h.shown(data.names[i]), h.shown(name), `data name of box ${i}`);
        await h.fill(page, "#search", "");
        await h.fill(page, "#search", "zz");
        await h.clickNth(page, "#results button.name", k);
        await h.waitFor(page, (n) => protodiag.selected() === n, data.names[i]);
        const details = await page.evaluate(() => {
          const all = (s) => [...document.querySelectorAll(`#details ${s}`)].map((e) => e.textContent);
          return {name: all(".name"), attributes: all(".attributes > *"), methods: all(".methods > *"),
            parents: all(".parents button"), path: all(".path")};
        });
        assert.deepEqual(details.name.map(h.shown), [h.shown(name)], `details name of box ${i}`);
        assert.deepEqual(details.attributes.map(h.shown), svg[i].attributes.map(h.shown), `attributes of box ${i}`);
        assert.deepEqual(details.methods.map(h.shown), svg[i].methods.map(h.shown), `methods of box ${i}`);
        if (/ZZ20SLOTS/.test(name)) {
          assert.deepEqual(details.parents.map(h.shown), [h.shown(svg.find((b) => /^ZZ1</.test(b.name[0])).name[0])]);
        }
        if (/ZZ13FILE/.test(name)) {
          assert.equal(details.path.length, 1);
          assert.ok(details.path[0].endsWith("/f/<img src=x onerror=alert(9)>.li"), details.path[0]);
        }
      }
      assert.deepEqual(seen.dialogs, []);
      assert.deepEqual(seen.errors, []);
      assert.deepEqual(await page.evaluate(() => Object.getOwnPropertyNames(window).filter((g) => /pwned/i.test(g))), []);
    } finally {
      await context.close();
    }
  });

  test("the family view draws the hostile names, full and names-only, as text, adds no element and runs none", async () => {
    const {context, page, seen} = await h.openPage(browser, hostile.url);
    try {
      const data = await h.readData(page);
      const before = await footprint(page);
      // The outline is open (a strip opens with it, and footprint opens
      // both panels); closed, the whole window is the family view's, and
      // all the names fit in it.
      await page.evaluate(() => protodiag.panel(null));
      await h.fill(page, "#search", "hostile_root");
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.selected() === "HOSTILE_ROOT");
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press("f");
      await h.waitFor(page, () => protodiag.state().mode === "family");
      const {parents} = h.hierarchy(data);
      const root = data.names.indexOf("HOSTILE_ROOT");
      const children = data.names.filter((n, i) => parents[i].includes(root));
      assert.equal(children.length, NAMES.length, "the hostile names under the root");
      for (const style of ["as it opens", "after n"]) {
        if (style === "after n") await page.keyboard.press("n");
        const shown = await page.evaluate(() => protodiag.shown());
        assert.deepEqual([...shown.boxes].sort(), ["HOSTILE_ROOT", ...children].sort(), style);
        for (const name of shown.boxes) {
          assert.ok(await page.evaluate((n) => protodiag.screenBox(n) !== null, name), `${JSON.stringify(name)} drawn, ${style}`);
        }
      }
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
      assert.deepEqual((await footprint(page)).tags, before.tags, "no element made from a name");
      assert.deepEqual(seen.dialogs, []);
      assert.deepEqual(seen.errors, []);
      assert.deepEqual(await page.evaluate(() => Object.getOwnPropertyNames(window).filter((g) => /pwned/i.test(g))), []);
    } finally {
      await context.close();
    }
  });

  test("each hostile name shows in the outline and each hostile path in the folders, as text, every row open", async () => {
    const {context, page, seen} = await h.openPage(browser, hostile.url);
    try {
      const svg = await h.svgBoxes(browser, hostile.svg);
      // Opens every row of a tree, from the top, and returns the labels.
      const everyRow = async (panel) => {
        await page.evaluate((p) => protodiag.panel(p), panel);
        await page.focus(`#${panel}`);
        await page.keyboard.press("Home");
        const closed = () => page.evaluate((p) => {
          const id = document.getElementById(p).getAttribute("aria-activedescendant");
          return document.getElementById(id).getAttribute("aria-expanded") === "false";
        }, panel);
        for (let k = 0; k < 2 * svg.length; k++) {
          if (await closed()) await page.keyboard.press("ArrowRight");
          await page.keyboard.press("ArrowDown");
        }
        return page.evaluate((p) => [...document.querySelectorAll(`#${p} [role=treeitem]:not(.group)`)]
          .sort((a, b) => a.offsetTop - b.offsetTop).map((e) => e.querySelector(".label").textContent), panel);
      };
      const outline = await everyRow("outline");
      const names = svg.map((b) => h.shown(b.name.join(" ")) || "(no name)");
      assert.deepEqual([...new Set(outline)].sort(), [...new Set(names)].sort(), "every name has a row, as the SVG shows it");
      const folders = await everyRow("folders");
      assert.equal(folders[0], hostile.dir, "the directory argument, markup and all");
      for (const file of ["<img src=x onerror=alert(9)>.li", "slots.li", "root.li", "n0.li"]) {
        assert.ok(folders.includes(file), `${file} in ${JSON.stringify(folders)}`);
      }
      assert.equal(await page.evaluate(() => document.querySelectorAll("#side img, #side script, #side b").length), 0);
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
      assert.deepEqual(seen.dialogs, []);
      assert.deepEqual(seen.errors, []);
      assert.deepEqual(await page.evaluate(() => Object.getOwnPropertyNames(window).filter((g) => /pwned/i.test(g))), []);
    } finally {
      await context.close();
    }
  });

  test("the data block holds no <, > or & and parses as JSON", () => {
    const html = fs.readFileSync(hostile.html);
    const open = Buffer.from('<script id="data" type="application/json">');
    const start = html.indexOf(open);
    assert.notEqual(start, -1, "the data block is there");
    const end = html.indexOf("</script>", start);
    const block = html.subarray(start + open.length, end).toString("utf8");
    assert.ok(!/[<>&\u2028\u2029]/.test(block), "no <, >, & or line separator in the data block");
    assert.equal(JSON.parse(block).title, hostile.dir);
  });
}
