// Dark mode: the page follows the system's preference, in the panels and on
// the canvas (near views and far views' bitmaps alike); the toggle (its
// button and t) switches and is kept for the file, not for another file;
// a storage that throws leaves the toggle working for the page's life.
import assert from "node:assert/strict";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {after, test} from "node:test";
import * as h from "./helper.mjs";
import {decodePng} from "./pictures.mjs";

const LIGHT_GROUND = "#f1f3f5";
const DARK_GROUND = "#16181c";

let light;
let dark;
let small;
let large;
let other;
const suite = await h.browserSuite(async (launched, work) => {
  light = launched;
  dark = await h.launch(await h.browserEnvironment(), {dark: true});
  small = h.drawTree(work, "small", h.generatedTree(20).files);
  // Far views come from the whole diagram's bitmap.
  large = h.drawTree(work, "large", h.generatedTree(3000, 3).files);
  // The same page under another path: another file.
  other = pathToFileURL(h.runProtodiag(path.join(work, "small"), path.join(work, "other.html"))).href;
});
after(() => dark?.close());
if (!suite.skip) {
  // The theme, the canvas's colour at a window point, and the panels' ground.
  const look = (page, x = 640, y = 790) => page.evaluate(async (px, py) => {
    const canvas = document.getElementById("diagram");
    const probe = document.createElement("canvas");
    probe.width = 1;
    probe.height = 1;
    probe.getContext("2d").drawImage(canvas, px, py, 1, 1, 0, 0, 1, 1);
    const [r, g, b] = probe.getContext("2d").getImageData(0, 0, 1, 1).data;
    const hex = (v) => v.toString(16).padStart(2, "0");
    return {theme: protodiag.theme(), data: document.documentElement.dataset.theme, canvas: `#${hex(r)}${hex(g)}${hex(b)}`,
      finder: getComputedStyle(document.getElementById("finder")).backgroundColor,
      pressed: document.getElementById("theme").getAttribute("aria-pressed")};
  }, x, y);

  test("the page follows the system's light or dark preference, panels and canvas", async () => {
    for (const [browser, want] of [[light, {theme: "light", data: "light", canvas: LIGHT_GROUND, finder: "rgb(255, 255, 255)",
      pressed: "false"}], [dark, {theme: "dark", data: "dark", canvas: DARK_GROUND, finder: "rgb(37, 40, 45)", pressed: "true"}]]) {
      const {context, page, seen} = await h.openPage(browser, small.url);
      try {
        await page.evaluate(() => protodiag.setView({x: -5000, y: -5000, scale: 1}));
        assert.deepEqual(await look(page), want);
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("a far view's bitmap is made again in the other colours", async () => {
    const {context, page, seen} = await h.openPage(light, large.url);
    try {
      await page.evaluate(() => protodiag.fit());
      assert.ok((await page.evaluate(() => protodiag.view().scale)) < 0.28, "a far view");
      const shot = async () => decodePng(Buffer.from((await page.evaluate(() => document.getElementById("diagram")
        .toDataURL("image/png"))).split(",")[1], "base64"));
      // The share of the window's pixels lighter than mid-grey.
      const lightShare = (image) => {
        let n = 0;
        for (let p = 0; p < image.rgba.length; p += 4) if (image.rgba[p] + image.rgba[p + 1] + image.rgba[p + 2] > 384) n++;
        return n / (image.width * image.height);
      };
      assert.ok(lightShare(await shot()) > 0.8, "light");
      await page.keyboard.press("t");
      await page.evaluate(() => protodiag.setView(protodiag.view()));
      assert.ok(lightShare(await shot()) < 0.2, "dark");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the toggle and t switch the colours, kept for the file and not for another", async () => {
    const context = await dark.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({width: 1280, height: 800});
      const open = async (url) => {
        await page.goto(url);
        await h.waitFor(page, () => document.documentElement.dataset.state === "ready");
        return (await look(page)).theme;
      };
      assert.equal(await open(small.url), "dark");
      await page.keyboard.press("t");
      const {theme, data, finder, pressed} = await look(page);
      assert.deepEqual({theme, data, finder, pressed}, {theme: "light", data: "light", finder: "rgb(255, 255, 255)",
        pressed: "false"});
      assert.equal(await open(small.url), "light", "kept for the file");
      assert.equal(await open(other), "dark", "another file follows the system");
      assert.equal(await open(small.url), "light");
      await page.click("#theme");
      assert.equal((await look(page)).theme, "dark");
      assert.equal(await open(small.url), "dark", "the button's choice, kept");
    } finally {
      await context.close();
    }
  });

  // Storages that refuse: on access, on reading, on writing.
  const REFUSING = [
    ["access throws", () => Object.defineProperty(window, "localStorage", {get() {
      throw new DOMException("denied", "SecurityError");
    }})],
    ["reading and writing throw", () => {
      Storage.prototype.getItem = () => {
        throw new DOMException("denied", "SecurityError");
      };
      Storage.prototype.setItem = () => {
        throw new DOMException("full", "QuotaExceededError");
      };
    }],
  ];

  test("a storage that throws: the page opens, and the toggle works for the page's life", async () => {
    for (const [what, refuse] of REFUSING) {
      const context = await light.createBrowserContext();
      try {
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(e.message));
        page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
        await page.evaluateOnNewDocument(refuse);
        await page.goto(small.url);
        await h.waitFor(page, () => document.documentElement.dataset.state === "ready");
        assert.equal((await look(page)).theme, "light", what);
        await page.keyboard.press("t");
        assert.equal((await look(page)).data, "dark", what);
        await page.keyboard.press("t");
        assert.equal((await look(page)).data, "light", what);
        assert.deepEqual(errors, [], what);
      } finally {
        await context.close();
      }
    }
  });
}
