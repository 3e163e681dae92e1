#!/usr/bin/env node
// Screenshots of three family views in headless Chromium (puppeteer-core,
// Debian's chromium), at 1280x800, on the layered fixture of the browser
// tests (tests/browser/helper.mjs, layeredModel) with a fan of 130:
//
//   docs/family-diamond-TAG.png   LAT_0_0's family, every level down: a
//                                 diamond lattice and LONG, whose parents
//                                 are one and three levels up
//   docs/family-fan130-TAG.png    FAN_HUB's family with its bundle opened
//                                 (Enter), as it then shows
//   docs/family-mesh40-TAG.png    MESH_ROOT's family, every level down: 40
//                                 prototypes, many with two or three parents
//
//   [PROTODIAG_BINARY=PATH] node docs/make_family_screenshots.mjs [--tag after] [--out DIR]
//
// (PATH: build/release/protodiag when not given.)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {REPO, browserEnvironment, drawTree, launch, layeredModel, modelFiles, newPage} from "../tests/browser/helper.mjs";

function options(argv) {
  const o = {tag: "after", out: path.join(REPO, "docs")};
  for (let i = 0; i < argv.length; i += 2) {
    if (argv[i] === "--tag") o.tag = argv[i + 1];
    else if (argv[i] === "--out") o.out = path.resolve(argv[i + 1]);
    else {
      console.error("usage: node docs/make_family_screenshots.mjs [--tag TAG] [--out DIR]");
      process.exit(2);
    }
  }
  return o;
}

const SHOTS = [
  {file: "diamond", name: "LAT_0_0", depths: {down: Infinity}},
  {file: "fan130", name: "FAN_HUB", depths: {}, open: true},
  {file: "mesh40", name: "MESH_ROOT", depths: {down: Infinity}},
];

async function main() {
  const o = options(process.argv.slice(2));
  const env = await browserEnvironment("chromium");
  if (env.skip) throw new Error(env.skip);
  const browser = await launch(env);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "family-shots-"));
  const {url} = drawTree(work, "tree", modelFiles(layeredModel({fan: 130})));
  fs.mkdirSync(o.out, {recursive: true});
  for (const shot of SHOTS) {
    const {page} = await newPage(browser);
    await page.goto(typeof url === "string" ? url : pathToFileURL(url).href);
    await page.waitForFunction(() => document.documentElement.dataset.state === "ready");
    await page.evaluate((n, d) => protodiag.family(n, {down: d.down === undefined ? 1 : 1e9}), shot.name, shot.depths);
    if (shot.open) {
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => protodiag.shown().bundles.length === 0);
    }
    const out = path.join(o.out, `family-${shot.file}-${o.tag}.png`);
    await page.screenshot({path: out});
    console.log(`wrote ${out}`);
    await page.close();
  }
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}

main().catch((e) => {
  console.error(`make_family_screenshots: ${e.message}`);
  process.exit(1);
});
