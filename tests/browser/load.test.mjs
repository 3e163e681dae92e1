// The page opens from file:// on its own: it reaches "ready" with no console
// error, asks for nothing but itself, opens fitted, and its
// Content-Security-Policy shuts everything else out.
import assert from "node:assert/strict";
import {createHash} from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {test} from "node:test";
import * as h from "./helper.mjs";

let browser;
let work;
const trees = {};
const suite = await h.browserSuite((launched, dir) => {
  browser = launched;
  work = dir;
  trees.example = h.drawExample(work);
  trees.generated = h.drawTree(work, "gen", h.generatedTree(300).files);
});
if (suite.skip) {
  // The one line that says why (the other files stay silent).
  console.log(`browser tests skipped: ${suite.skip}`);
} else {
  for (const which of ["example", "generated"]) {
    test(`the page of the ${which} tree loads with no error and asks for nothing else`, async () => {
      const {url, svg} = trees[which];
      const {context, page, seen} = await h.openPage(browser, url);
      try {
        const api = await page.evaluate(() =>
          ["setView", "view", "fit", "find", "select", "selected"].filter((f) => typeof window.protodiag?.[f] !== "function"));
        assert.deepEqual(api, [], "missing from window.protodiag");
        const data = await h.readData(page);
        assert.equal(data.format, 1);
        assert.equal(data.boxes.length / 6, (await h.svgBoxes(browser, svg)).length, "one box a prototype");
        assert.equal(await page.evaluate(() => protodiag.selected()), null);
        assert.deepEqual(seen.errors, []);
        assert.deepEqual(seen.dialogs, []);
        assert.deepEqual(h.foreignRequests(seen, url), []);
      } finally {
        await context.close();
      }
    });
  }

  test("the page opens fitted to the window, and fit() comes back to that view", async () => {
    const {context, page} = await h.openPage(browser, trees.generated.url);
    try {
      const data = await h.readData(page);
      const fitted = await h.settledView(page);
      const {w, h: wh} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
      const topLeft = await h.windowPoint(page, fitted, 0, 0);
      const bottomRight = await h.windowPoint(page, fitted, data.width, data.height);
      assert.ok(topLeft.x >= -1 && topLeft.y >= -1, `top left corner at ${JSON.stringify(topLeft)}`);
      assert.ok(bottomRight.x <= w + 1 && bottomRight.y <= wh + 1, `bottom right corner at ${JSON.stringify(bottomRight)}`);
      const tight = Math.min(w / data.width, wh / data.height);
      assert.ok(fitted.scale >= tight / 2, `scale ${fitted.scale} leaves most of the window empty (${tight} fits)`);

      await page.evaluate(() => protodiag.setView({x: 100, y: 100, scale: 2}));
      await page.evaluate(() => protodiag.fit());
      const again = await h.settledView(page);
      for (const k of ["x", "y", "scale"]) assert.ok(Math.abs(again[k] - fitted[k]) < 1e-6, `${k}: ${again[k]} vs ${fitted[k]}`);
    } finally {
      await context.close();
    }
  });

  test("the search field shows the whole of its placeholder beside the finder's buttons", async () => {
    const {context, page} = await h.openPage(browser, trees.example.url);
    try {
      const {text, room} = await page.evaluate(() => {
        const input = document.getElementById("search");
        const style = getComputedStyle(input);
        const g = document.createElement("canvas").getContext("2d");
        g.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        return {
          text: g.measureText(input.placeholder).width,
          room: input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
        };
      });
      assert.ok(text <= room, `the placeholder takes ${text} px, the field has ${room}`);
    } finally {
      await context.close();
    }
  });

  test("the page adds nothing to the window but protodiag", async () => {
    // A blank page at a file:// address has the same browser globals (a
    // secure context's), so what is left is the page's own.
    const blankFile = path.join(work, "blank.html");
    fs.writeFileSync(blankFile, "<!DOCTYPE html><title>blank</title>");
    const blank = (await h.newPage(browser)).context;
    const {context, page} = await h.openPage(browser, trees.example.url);
    try {
      const blankPage = await blank.newPage();
      await blankPage.goto(pathToFileURL(blankFile).href);
      // The driver binds its own query helpers into the pages it opens.
      const driver = (g) => g.startsWith("puppeteer_") || g.startsWith("__ariaQuerySelector");
      const globals = async (p) => (await p.evaluate(() => Object.getOwnPropertyNames(window))).filter((g) => !driver(g));
      const base = new Set(await globals(blankPage));
      assert.deepEqual((await globals(page)).filter((g) => !base.has(g)), ["protodiag"]);
    } finally {
      await context.close();
      await blank.close();
    }
  });

  test("setView draws at once and returns the draw's time; view() reads it back", async () => {
    const {context, page} = await h.openPage(browser, trees.example.url);
    try {
      const result = await page.evaluate(() => {
        const ms = protodiag.setView({x: 300, y: 200, scale: 1.5});
        return {ms, view: protodiag.view()};
      });
      assert.equal(typeof result.ms, "number");
      assert.ok(result.ms >= 0 && Number.isFinite(result.ms));
      assert.deepEqual(result.view, {x: 300, y: 200, scale: 1.5});
    } finally {
      await context.close();
    }
  });

  // Luminance (0-255) of the diagram canvas at window points, read from the
  // canvas's own pixels (device pixels: window point times devicePixelRatio).
  const luminance = (page, points) => page.evaluate((ps) => {
    const c = document.getElementById("diagram");
    const g = c.getContext("2d");
    const k = c.width / c.clientWidth;
    return ps.map(({x, y}) => {
      const [r, gr, b] = g.getImageData(Math.round(x * k), Math.round(y * k), 1, 1).data;
      return 0.299 * r + 0.587 * gr + 0.114 * b;
    });
  }, points);

  for (const dpr of [1, 2]) {
    test(`the canvas draws a box's frame and name where the data puts them, sharp at device pixel ratio ${dpr}`, async () => {
      const {context, page} = await h.newPage(browser, {deviceScaleFactor: dpr});
      try {
        await page.goto(trees.example.url);
        await h.waitFor(page, () => document.documentElement.dataset.state === "ready");
        const size = await page.evaluate(() => {
          const c = document.getElementById("diagram");
          return {width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight};
        });
        assert.equal(size.width, size.cssWidth * dpr, "one canvas pixel a device pixel");
        assert.equal(size.height, size.cssHeight * dpr);

        const data = await h.readData(page);
        const b = h.box(data, 0);
        const view = {x: b.x + b.w / 2 + 40, y: b.y + b.h / 2 + 30, scale: 2};
        await page.evaluate((v) => protodiag.setView(v), view);
        const at = (X, Y) => h.windowPoint(page, view, X, Y);
        // Across the left edge of the frame, halfway down: background, frame, inside.
        const mid = b.y + b.h / 2;
        const [outside, frame, inside] = await luminance(page, [await at(b.x - 6, mid), await at(b.x, mid), await at(b.x + 6, mid)]);
        assert.ok(frame < outside - 60 && frame < inside - 60, `frame ${frame} against ${outside} outside and ${inside} inside`);
        // The name compartment holds dark text pixels.
        const name = [];
        for (let X = b.x + 10; X < b.x + 10 + 7 * data.names[0].length; X += 0.5) {
          for (let Y = b.y + 10; Y <= b.y + 21; Y += 0.5) name.push(await at(X, Y));
        }
        const dark = (await luminance(page, name)).filter((l) => l < 128).length;
        assert.ok(dark > 20, `${dark} dark pixels in the name ${data.names[0]}`);
      } finally {
        await context.close();
      }
    });
  }

  test("the Content-Security-Policy allows the page's own script and style by hash and nothing else", async () => {
    const {context, page} = await h.openPage(browser, trees.example.url);
    try {
      const {policies, script, style} = await page.evaluate(() => ({
        policies: [...document.querySelectorAll('meta[http-equiv="Content-Security-Policy" i]')].map((m) => m.content),
        script: [...document.scripts].filter((s) => s.id !== "data").map((s) => s.textContent),
        style: [...document.querySelectorAll("style")].map((s) => s.textContent),
      }));
      assert.equal(policies.length, 1, "one policy");
      const directives = new Map(policies[0].split(";").map((d) => d.trim().split(/\s+/)).filter((d) => d[0])
        .map(([name, ...values]) => [name, values]));
      assert.deepEqual(directives.get("default-src"), ["'none'"]);
      const sha = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
      assert.deepEqual(directives.get("script-src"), script.map(sha), "script-src: the page's own script alone");
      assert.deepEqual(directives.get("style-src"), style.map(sha), "style-src: the page's own style alone");
      for (const [name, values] of directives) {
        for (const v of values) {
          assert.ok(v === "'none'" || /^'sha256-[A-Za-z0-9+/]+=*'$/.test(v), `${name} allows ${v}`);
        }
      }
      // Nothing may be fetched, not even from the page's own scheme.
      const fetched = await page.evaluate(() => fetch("data:text/plain,x").then(() => "fetched", () => "refused"));
      assert.equal(fetched, "refused");
    } finally {
      await context.close();
    }
  });
}
