// Printing (the browser's own PDF of the page): what is in view alone,
// fitted to the page, with none of the panels' or buttons' texts; a family
// view on one A4 and one Letter page with its names legible, upright when
// taller than wide, else across; the part of the diagram in view on one page across;
// the page as it was once printed.
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";
import * as h from "./helper.mjs";

const CHILDREN = Array.from({length: 10}, (_, i) => `PART_${String(i).padStart(2, "0")}`);

function printTree() {
  const files = {};
  const add = (name, parents = []) => {
    files[`src/${name.toLowerCase()}.li`] = h.source(name, {parents, attributes: [["size", "INTEGER"], ["label", "STRING"]],
      methods: [["draw on:CANVAS", ""], ["area", "REAL"]]});
  };
  add("SHAPE");
  add("POLYGON", ["SHAPE"]);
  add("QUAD", ["POLYGON"]);
  for (const c of CHILDREN) add(c, ["QUAD"]);
  add("ELSEWHERE");
  return files;
}

// Texts the page shows around the drawing, which a print must not.
const PANEL_TEXTS = ["Outline", "Folders", "Export", "Family", "Diagram", "PARENTS", "ATTRIBUTES", "drag:", "Find"];

const has = (tool) => !spawnSync(tool, ["-v"]).error;
const poppler = has("pdftotext") && has("pdfinfo");
const noPoppler = poppler ? false : "pdftotext and pdfinfo are not installed (poppler-utils)";

// The PDF's pages (their size in points) and words (each with its height).
function readPdf(file) {
  const info = spawnSync("pdfinfo", [file], {encoding: "utf8"}).stdout;
  const pages = Number(info.match(/^Pages:\s+(\d+)/m)[1]);
  const [, width, height] = info.match(/^Page size:\s+([\d.]+) x ([\d.]+)/m).map(Number);
  const html = spawnSync("pdftotext", ["-bbox", file, "-"], {encoding: "utf8"}).stdout;
  const words = [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
    .map((m) => ({text: m[5], height: Number(m[4]) - Number(m[2])}));
  return {pages, width, height, words};
}

let browser;
let tree;
let work;
const suite = await h.browserSuite(async (launched, dir) => {
  browser = launched;
  work = dir;
  tree = h.drawTree(dir, "tree", printTree());
});
if (!suite.skip) {
  async function printed(page, name, format) {
    const file = path.join(work, `${name}-${format}.pdf`);
    await page.pdf({path: file, format, preferCSSPageSize: true, printBackground: false});
    return file;
  }

  // A family taller than wide, and one wider than tall.
  const FAMILIES = [
    {focus: "POLYGON", depths: {up: Infinity, down: 1}, names: ["SHAPE", "POLYGON", "QUAD"], upright: true},
    {focus: "QUAD", depths: {up: Infinity, down: 1}, names: ["SHAPE", "POLYGON", "QUAD", ...CHILDREN], upright: false},
  ];

  test("a family view prints alone on one A4 and one Letter page, its names legible, upright when taller than wide", {skip: noPoppler}, async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      for (const {focus, depths, names, upright} of FAMILIES) {
        await page.evaluate((n, d) => protodiag.family(n, d), focus, depths);
        for (const format of ["A4", "Letter"]) {
          const what = `${focus}'s family on ${format}`;
          const pdf = readPdf(await printed(page, focus, format));
          assert.equal(pdf.pages, 1, `${what}: one page`);
          assert.equal(pdf.height > pdf.width, upright, `${what}: upright or across (${pdf.width} x ${pdf.height})`);
          for (const n of names) {
            const word = pdf.words.find((w) => w.text === n);
            assert.ok(word, `${what}: ${n} printed`);
            assert.ok(word.height >= 6, `${what}: ${n} legible, ${word.height.toFixed(1)} pt high`);
          }
          assert.ok(!pdf.words.some((w) => w.text === "ELSEWHERE"), `${what}: only the family`);
          for (const t of PANEL_TEXTS) assert.ok(!pdf.words.some((w) => w.text.startsWith(t)), `${what}: no ${t}`);
        }
      }
      // Once printed, the page is as it was.
      assert.equal(await page.evaluate(() => document.getElementById("print").childElementCount), 0);
      assert.equal(await page.evaluate(() => protodiag.state().mode), "family");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the part of the diagram in view prints alone on one page across, as in the window", {skip: noPoppler}, async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.evaluate(() => protodiag.select("QUAD"));
      await page.evaluate(() => protodiag.setView({...protodiag.view(), scale: 1}));
      const inView = await page.evaluate(() => protodiag.find("").map((n) => [n, protodiag.screenBox(n)]));
      const pdf = readPdf(await printed(page, "part", "A4"));
      assert.equal(pdf.pages, 1);
      assert.ok(pdf.width > pdf.height, `across (${pdf.width} x ${pdf.height})`);
      const {w, hh} = await page.evaluate(() => ({w: innerWidth, hh: innerHeight}));
      for (const [n, b] of inView) {
        const whole = b && b.x >= 0 && b.y >= 0 && b.x + b.width <= w && b.y + b.height <= hh;
        if (whole) assert.ok(pdf.words.some((word) => word.text === n), `${n}, in the window, printed`);
        if (!b) assert.ok(!pdf.words.some((word) => word.text === n), `${n}, out of the window, not printed`);
      }
      for (const t of PANEL_TEXTS) assert.ok(!pdf.words.some((word) => word.text.startsWith(t)), `no ${t}`);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("the print holds the SVG export in the light colours, in the dark theme too, and only for the print", async () => {
    const {context, page, seen} = await h.openPage(browser, tree.url);
    try {
      await page.evaluate(() => protodiag.theme("dark"));
      await page.evaluate(() => protodiag.family("QUAD"));
      const file = await printed(page, "dark", "A4");
      assert.ok(fs.statSync(file).size > 0);
      // What the print showed: the export without its ground.
      await page.evaluate(() => dispatchEvent(new Event("beforeprint")));
      const svg = await page.evaluate(() => new XMLSerializer().serializeToString(document.querySelector("#print svg")));
      const exported = await page.evaluate(() => protodiag.exportSVG());
      assert.ok(svg.includes('stroke="#000000"') && !svg.includes("#16181c"), "light colours");
      assert.equal((svg.match(/<text /g) || []).length, (exported.match(/<text /g) || []).length, "the export's texts");
      assert.equal(await h.visible(page, "#print"), false, "not on screen");
      await page.evaluate(() => dispatchEvent(new Event("afterprint")));
      assert.equal(await page.evaluate(() => document.getElementById("print").childElementCount), 0);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
