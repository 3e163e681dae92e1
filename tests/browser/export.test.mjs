// Exports of what is in view: the family view whole and the part of the
// diagram in the window, as SVG (rendered by rsvg-convert and by the
// browser itself) and as PNG at 1x and 2x, each showing every box's frame
// where the canvas draws it, within a pixel; the part holds only what is
// in view; hostile names make valid XML with the names as drawn; the menu's
// buttons save what exportSVG and exportPNG return, as downloads made in
// the page; and the light colours unless the dark ones are asked for.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {test} from "node:test";
import * as h from "./helper.mjs";
import {decodePng, frameIn, hasRsvg, pixel, rsvgRender} from "./pictures.mjs";

const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === "string" ? Buffer.from(p, "latin1") : Buffer.from(p))));

// Children of MID whose names hold markup, entities, control bytes and
// bytes that are not UTF-8.
const HOSTILE = [
  bytes("zz1</text></svg><script>pwned=1</script>"),
  bytes("zz2&lt&amp&#60]]>\"'"),
  bytes("zz3", [0x01, 0x0b, 0x7f, 0x0d], "\t<b>", [0x1b], "["),
  bytes("zz4", [0x80, 0xbf, 0xe9, 0xff]),
];

// MID with two parents, an attribute, a child, a child that is its own
// parent, the hostile children, and a cycle of two above MIXIN.
function exportTree() {
  const files = {};
  const add = (name, parents = [], attributes = []) => {
    files[`src/${name.toLowerCase()}.li`] = h.source(name, {parents, attributes, methods: [["run n:INTEGER", "BOOLEAN"]]});
  };
  add("ROOT");
  add("CYC_A", ["CYC_B"]);
  add("CYC_B", ["CYC_A"]);
  add("MIXIN", ["CYC_A"]);
  add("BASE", ["ROOT"], [["size", "INTEGER"]]);
  add("MID", ["BASE", "MIXIN"], [["count", "INTEGER"], ["label", "STRING"]]);
  add("LEAF", ["MID"]);
  add("SELFISH", ["SELFISH", "MID"]);
  HOSTILE.forEach((name, i) => {
    files[`h/h${i}.li`] = bytes("Section Header\n  + name := ", name, ";\n", "Section Inherit\n  - parent:MID := MID;\n");
  });
  return files;
}

let browser;
let tree;
let work;
const suite = await h.browserSuite(async (launched, dir) => {
  browser = launched;
  work = dir;
  tree = h.drawTree(dir, "tree", exportTree());
});
if (!suite.skip) {
  const pngOf = (page, ratio, options) => page.evaluate(async (r, o) => {
    const blob = await protodiag.exportPNG(r, o);
    return {type: blob.type, bytes: Array.from(new Uint8Array(await blob.arrayBuffer()))};
  }, ratio, options);

  // The SVG file rendered by the browser, at its own size.
  async function browserRender(svgFile, width, height) {
    const {context, page} = await h.newPage(browser, {viewport: {width: Math.ceil(width) + 20, height: Math.ceil(height) + 20}});
    try {
      await page.goto(pathToFileURL(svgFile).href);
      return decodePng(await page.screenshot({clip: {x: 0, y: 0, width: Math.ceil(width), height: Math.ceil(height)}}));
    } finally {
      await context.close();
    }
  }

  // What the page shows now: the canvas, the SVG export (its text, and its
  // renderings) and the two PNGs; the boxes as drawn (window pixels).
  async function takeAll(page, name) {
    const canvas = decodePng(Buffer.from((await page.evaluate(() => document.getElementById("diagram").toDataURL("image/png")))
      .split(",")[1], "base64"));
    const svg = await page.evaluate(() => protodiag.exportSVG());
    const file = path.join(work, `${name}.svg`);
    fs.writeFileSync(file, svg);
    const [, width, height] = svg.match(/<svg [^>]*width="([\d.]+)" height="([\d.]+)"/).map(Number);
    const renders = {browser: await browserRender(file, width, height)};
    if (hasRsvg) renders.rsvg = rsvgRender(file);
    const png1 = await pngOf(page, 1);
    const png2 = await pngOf(page, 2);
    assert.equal(png1.type, "image/png");
    renders.png = decodePng(png1.bytes);
    const png2x = decodePng(png2.bytes);
    const names = await page.evaluate(() => (protodiag.shown()?.boxes ?? protodiag.find("")));
    const boxes = new Map();
    for (const n of names) {
      const b = await page.evaluate((x) => protodiag.screenBox(x), n);
      if (b && b.x > 8 && b.y > 8 && b.x + b.width < canvas.width - 8 && b.y + b.height < canvas.height - 8) boxes.set(n, b);
    }
    return {canvas, svg, file, width, height, renders, png2x, boxes};
  }

  // Every box's four edges, in the canvas and in each picture of the
  // export (whose origin lies at `origin` in the window), agree within a pixel.
  function assertSameFrames(all, origin, what, least) {
    assert.ok(all.boxes.size >= least, `${what}: boxes to compare (${all.boxes.size})`);
    const pictures = [...Object.entries(all.renders).map(([k, image]) => [k, image, 1]), ["png 2x", all.png2x, 2]];
    for (const [name, image, ratio] of pictures) {
      assert.equal(image.width, Math.round(all.width * ratio), `${what}: ${name}'s width`);
      assert.equal(image.height, Math.round(all.height * ratio), `${what}: ${name}'s height`);
    }
    for (const [n, b] of all.boxes) {
      const onCanvas = frameIn(all.canvas, b);
      const local = {x: b.x - origin.x, y: b.y - origin.y, width: b.width, height: b.height};
      for (const [name, image, ratio] of pictures) {
        const scaled = {x: local.x * ratio, y: local.y * ratio, width: local.width * ratio, height: local.height * ratio};
        const found = frameIn(image, scaled, ratio);
        for (const side of ["left", "right", "top", "bottom"]) {
          const c = onCanvas[side];
          const e = found[side];
          assert.ok(c !== null && e !== null, `${what}: ${JSON.stringify(n)}'s ${side} edge drawn on the canvas and in the ${name}`);
          const shift = side === "left" || side === "right" ? origin.x : origin.y;
          assert.ok(Math.abs(e / ratio - (c - shift)) <= 1,
            `${what}: ${JSON.stringify(n)}'s ${side} edge at ${e / ratio} in the ${name}, ${c - shift} on the canvas`);
        }
      }
    }
  }

  test("the family view's SVG and PNGs show every box where the canvas draws it, within a pixel", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      assert.equal(await page.evaluate(() => protodiag.family("MID", {up: Infinity, down: 1})), true);
      // At 1:1, the whole family in the window.
      await page.evaluate(() => protodiag.setView({...protodiag.view(), scale: 1}));
      const all = await takeAll(page, "family");
      // The export's origin in the window: where its focus outline puts MID.
      const [, ox, oy] = all.svg.match(/<rect x="([-\d.]+)" y="([-\d.]+)" [^>]*stroke-width="3"\/>/).map(Number);
      const mid = all.boxes.get("MID");
      assertSameFrames(all, {x: mid.x - (ox + 3), y: mid.y - (oy + 3)}, "family view", 8);
      assert.match(all.svg, /stroke-dasharray="8 5"/, "the cycle's link dashed, as drawn");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the part of the diagram in view, SVG and PNGs, shows every box where the canvas draws it, and only what is in view", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      const data = await h.readData(page);
      await page.evaluate(() => protodiag.select("MID"));
      const mid = h.box(data, data.names.indexOf("MID"));
      const view = {x: mid.cx + 150, y: mid.cy, scale: 1.25};
      await page.evaluate((v) => protodiag.setView(v), view);
      const all = await takeAll(page, "part");
      const size = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
      assert.deepEqual([all.width, all.height], [size.w, size.h], "the window's size");
      assertSameFrames(all, {x: 0, y: 0}, "part of the diagram", 3);
      // Only the boxes that meet the window are drawn (a frame each).
      const half = {w: size.w / 2 / view.scale, h: size.h / 2 / view.scale};
      const inView = data.names.filter((_, i) => {
        const b = h.box(data, i);
        return b.x <= view.x + half.w && b.x + b.w >= view.x - half.w && b.y <= view.y + half.h && b.y + b.h >= view.y - half.h;
      });
      assert.ok(inView.length < data.names.length, "some boxes are out of view");
      const frames = all.svg.match(/<rect x="[^"]*" y="[^"]*" width="[^"]*" height="[^"]*" fill="#ffffff" stroke="[^"]*" stroke-width="2"\/>/g);
      assert.equal(frames.length, inView.length, "a frame for each box in view, none for the rest");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("hostile names make valid XML, their texts as the page draws them, in both exports and the print", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      const data = await h.readData(page);
      const hostile = data.names.filter((n) => n.startsWith("ZZ"));
      assert.equal(hostile.length, HOSTILE.length);
      await page.evaluate(() => protodiag.family("MID", {up: 0, down: 1}));
      const family = await page.evaluate(() => protodiag.exportSVG());
      await page.keyboard.press("f");
      await page.evaluate(() => protodiag.fit());
      assert.ok(await page.evaluate(() => protodiag.view().scale >= 0.55), "every name drawn");
      const part = await page.evaluate(() => protodiag.exportSVG());
      for (const [what, svg] of [["family", family], ["part", part]]) {
        const texts = await page.evaluate((text) => {
          const doc = new DOMParser().parseFromString(text, "image/svg+xml");
          if (doc.querySelector("parsererror")) return null;
          return [...doc.querySelectorAll("text")].map((e) => e.textContent);
        }, svg);
        assert.ok(texts !== null, `the ${what} SVG parses`);
        for (const name of hostile) assert.ok(texts.includes(h.shown(name)), `${what}: ${JSON.stringify(name)} as drawn`);
        assert.ok(!svg.includes("<script"), `${what}: no markup of a name`);
      }
      // The print holds the same document.
      await page.evaluate(() => dispatchEvent(new Event("beforeprint")));
      assert.equal(await page.evaluate(() => document.querySelectorAll("#print svg").length), 1);
      assert.equal(await page.evaluate(() => typeof window.pwned), "undefined");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the menu's buttons and the key save what exportSVG and exportPNG return, as downloads, sending nothing", async () => {
    const downloads = h.tempDir("protodiag-downloads-");
    const context = await browser.createBrowserContext({downloadBehavior: {policy: "allow", downloadPath: downloads}});
    try {
      const page = await context.newPage();
      await page.setViewport({width: 1280, height: 800});
      const requests = [];
      page.on("request", (r) => requests.push(r.url()));
      await page.goto(`${tree.url}#family=MID`);
      await h.waitFor(page, () => document.documentElement.dataset.state === "ready");
      await page.keyboard.press("e");
      assert.equal(await page.evaluate(() => document.activeElement.id), "export-svg", "e opens the menu at its first item");
      const saved = async (button, file) => {
        await page.click(button);
        await h.waitFor(page, (f) => document.getElementById("export-status").textContent === `Saved ${f}`, file);
        // Firefox makes the file empty first and writes beside it, in FILE.part,
        // moving that over it when done: read it only once it is whole.
        const at = path.join(downloads, file);
        const whole = () => fs.existsSync(at) && !fs.existsSync(`${at}.part`) && fs.statSync(at).size > 0;
        for (let i = 0; i < 200 && !whole(); i++) await new Promise((r) => setTimeout(r, 50));
        return fs.readFileSync(at);
      };
      const svg = await saved("#export-svg", "tree-family-MID.svg");
      assert.equal(svg.toString("utf8"), await page.evaluate(() => protodiag.exportSVG()));
      for (const [button, file, ratio] of [["#export-png", "tree-family-MID.png", 1], ["#export-png2", "tree-family-MID@2x.png", 2]]) {
        const png = decodePng(await saved(button, file));
        const expected = decodePng((await pngOf(page, ratio)).bytes);
        assert.deepEqual([png.width, png.height], [expected.width, expected.height], file);
        assert.ok(Buffer.from(png.rgba).equals(Buffer.from(expected.rgba)), `${file}: the pixels exportPNG(${ratio}) gives`);
      }
      await page.keyboard.press("Escape");
      assert.equal(await page.evaluate(() => document.getElementById("export-menu").hidden), true, "Escape closes the menu");
      assert.equal(await page.evaluate(() => protodiag.state().mode), "family", "and only the menu");
      const own = tree.url.split("#")[0];
      assert.deepEqual(requests.filter((r) => r.split("#")[0] !== own && !r.startsWith("blob:")), [], "no request but the page's");
    } finally {
      await context.close();
      fs.rmSync(downloads, {recursive: true, force: true});
    }
  });

  test("exports keep the light colours in the dark theme unless the dark ones are asked for", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.evaluate(() => protodiag.family("MID"));
      await page.evaluate(() => protodiag.theme("dark"));
      const background = (svg) => svg.match(/<rect width="[^"]*" height="[^"]*" fill="([^"]*)"\/>/)[1];
      const light = await page.evaluate(() => protodiag.exportSVG());
      const dark = await page.evaluate(() => protodiag.exportSVG({dark: true}));
      assert.equal(background(light), "#f1f3f5");
      assert.equal(background(dark), "#16181c");
      const corner = async (options) => pixel(decodePng((await pngOf(page, 1, options)).bytes), 1, 1);
      assert.equal(await corner(), "#f1f3f5");
      assert.equal(await corner({dark: true}), "#16181c");
      // The menu's option, shown in the dark theme only.
      await page.click("#export");
      assert.equal(await h.visible(page, "#export-dark"), true);
      await page.click("#export-dark");
      await page.evaluate(() => {
        window.saved = [];
        const make = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
          window.saved.push(blob);
          return make(blob);
        };
      });
      await page.click("#export-svg");
      const text = await page.evaluate(() => window.saved[0].text());
      assert.equal(background(text), "#16181c");
      await page.evaluate(() => protodiag.theme("light"));
      await page.click("#export");
      await page.click("#export");
      assert.equal(await h.visible(page, "#export-dark"), false);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
