#!/usr/bin/env node
// Screenshots of the page in headless Chromium (puppeteer-core, Debian's
// chromium), at 1280x800.
//
//   node docs/make_page_screenshot.mjs [--binary PATH]
//     docs/page.png: the example tree's page with SHAPE found by the search
//     field and selected, and docs/family.png: SHAPE's family view, every
//     level below (two in the example) (the README's pictures). The page is
//     the binary's, with the data block of docs/example-page-data.json: the
//     drawing of docs/example.svg, whatever order this machine lists the
//     example's files in (a test keeps that file up to date);
//   node docs/make_page_screenshot.mjs --shots DIR [--binary PATH]
//     DIR/fitted.png, DIR/family.png, DIR/search.png: the page of a generated
//     tree of 500 prototypes (bench/gen_tree.py, seed 1) as it opens, zoomed
//     to one prototype's family with that prototype selected, and with a
//     search typed; DIR/outline-at-load.png: the first screen, with the
//     hierarchy outline a strip opens with; DIR/folder-lit.png: the folder
//     outline with a folder of a few dozen prototypes lit (the one whose
//     prototypes lie closest together); DIR/family-bundle.png: (seed 5) the
//     family view of the prototype with the most children, its bundle closed;
//   node docs/make_page_screenshot.mjs --exports [--binary PATH]
//     docs/export-family.svg: the family view of the prototype with the
//     largest family of the same tree of 500, as the Export menu saves it;
//     docs/export-view.svg: the part of the diagram in a 1280x800 window
//     around that prototype, selected, at scale 0.741;
//   node docs/make_page_screenshot.mjs --finding LABEL [--binary PATH] [--work DIR]
//     docs/finding-nSIZE-{first,search,folder}-LABEL.png, at 1024x768, for the
//     generated trees of 500 and 100,000 prototypes (bench/gen_tree.py, seed 1,
//     the latter packed; cached as bench/suite.py caches them): the first
//     screen, "string" typed into the search, and the folder of 8 to 80
//     prototypes that lie closest together chosen in the folder outline, then,
//     where the page has a folder view, shown on its own (f). LABEL: before or
//     after, the binary of main before a change and the one after it.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";
import {browserEnvironment, hierarchy, launch, newPage} from "../tests/browser/helper.mjs";

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

function options(argv) {
  const o = {binary: path.join(REPO, "build/release/protodiag"), shots: null, exports: false, finding: null,
    work: process.env.BENCH_WORK || "/tmp/protodiag-bench", chromium: process.env.PROTODIAG_CHROMIUM || "chromium"};
  for (let i = 0; i < argv.length; i++) {
    const value = () => argv[++i];
    if (argv[i] === "--exports") o.exports = true;
    else if (argv[i] === "--binary") o.binary = path.resolve(value());
    else if (argv[i] === "--shots") o.shots = path.resolve(value());
    else if (argv[i] === "--finding") o.finding = value();
    else if (argv[i] === "--work") o.work = path.resolve(value());
    else if (argv[i] === "--chromium") o.chromium = value();
    else {
      console.error("usage: node docs/make_page_screenshot.mjs [--shots DIR | --exports | --finding LABEL]" +
        " [--binary PATH] [--work DIR] [--chromium PATH]");
      process.exit(2);
    }
  }
  return o;
}

function run(command, args, cwd = REPO) {
  const r = spawnSync(command, args, {cwd, stdio: ["ignore", "ignore", "inherit"]});
  if (r.status !== 0) throw new Error(`${command} ${args.join(" ")} exited ${r.status}`);
}

async function open(browser, html) {
  const {page} = await newPage(browser);
  await page.goto(pathToFileURL(html).href);
  await page.waitForFunction(() => document.documentElement.dataset.state === "ready");
  return page;
}

// The binary's page of the example tree with the committed data block in
// place of the one it wrote.
function examplePage(o, work) {
  const html = path.join(work, "example.html");
  run(o.binary, ["examples", html]);
  const page = fs.readFileSync(html, "utf8");
  const marker = '<script id="data" type="application/json">';
  const start = page.indexOf(marker) + marker.length;
  const end = page.indexOf("</script>", start);
  if (start < marker.length || end < 0) throw new Error(`${html} holds no data block`);
  const data = fs.readFileSync(path.join(REPO, "docs/example-page-data.json"), "utf8").trimEnd();
  fs.writeFileSync(html, page.slice(0, start) + data + page.slice(end));
  return html;
}

// The example tree, SHAPE searched and selected.
async function example(browser, o, work) {
  const html = examplePage(o, work);
  const page = await open(browser, html);
  await page.click("#search");
  await page.keyboard.type("shape");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => protodiag.selected() === "SHAPE");
  // SHAPE and its descendants in view, left of the side panel.
  const data = JSON.parse(fs.readFileSync(path.join(REPO, "docs/example-page-data.json"), "utf8"));
  const {x0, x1} = descendantBounds(data, "SHAPE");
  await page.evaluate(({x0, x1}) => {
    const view = protodiag.view();
    const scale = Math.min(view.scale, 880 / (x1 - x0));
    protodiag.setView({x: (x0 + x1) / 2 + 170 / scale, y: view.y, scale});
  }, {x0, x1});
  const out = path.join(REPO, "docs/page.png");
  await page.screenshot({path: out});
  console.log(`wrote ${out}`);

  // SHAPE's family on its own, every level below: f, then ] twice.
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press("f");
  await page.keyboard.press("]");
  await page.keyboard.press("]");
  await page.waitForFunction(() => protodiag.state().mode === "family" && protodiag.state().down === 3);
  const family = path.join(REPO, "docs/family.png");
  await page.screenshot({path: family});
  console.log(`wrote ${family}`);
}

// The horizontal extent of the prototype `name` and its descendants, from
// the page's data block.
function descendantBounds(data, name) {
  const {children} = hierarchy(data);
  const start = data.names.findIndex((n) => n.split("\n")[0] === name);
  const seen = new Set([start]);
  const stack = [start];
  while (stack.length) for (const j of children[stack.pop()]) if (!seen.has(j)) seen.add(j), stack.push(j);
  let [x0, x1] = [Infinity, -Infinity];
  for (const j of seen) [x0, x1] = [Math.min(x0, data.boxes[6 * j]), Math.max(x1, data.boxes[6 * j] + data.boxes[6 * j + 2])];
  return {x0, x1};
}

// The box that has the most relatives (ancestors and descendants), and the
// bounds of that family, from the page's data block.
function largestFamily(data) {
  const count = data.boxes.length / 6;
  const all = hierarchy(data);
  const parents = all.parents.map((list, i) => list.filter((p) => p !== i));
  const children = all.children.map((list, p) => list.filter((c) => c !== p));
  const reach = (start, next) => {
    const seen = new Set([start]);
    const stack = [start];
    while (stack.length) for (const j of next[stack.pop()]) if (!seen.has(j)) seen.add(j), stack.push(j);
    return seen;
  };
  const bounds = (family) => {
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const j of family) {
      const [x, y, w, h] = data.boxes.slice(6 * j, 6 * j + 4);
      [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x + w), Math.max(y1, y + h)];
    }
    return {x0, y0, x1, y1};
  };
  // The largest family that still fits the window at a legible scale.
  let best = null;
  for (let i = 0; i < count; i++) {
    if (!parents[i].length) continue;
    const family = new Set([...reach(i, parents), ...reach(i, children)]);
    const b = bounds(family);
    if (b.x1 - b.x0 > 2000 || b.y1 - b.y0 > 1200) continue;
    if (!best || family.size > best.family.size) best = {i, family, b};
  }
  return {name: data.names[best.i].split("\n")[0], bounds: best.b};
}

async function generated(browser, o, work) {
  const src = path.join(work, "n500");
  run("python3", [path.join(REPO, "bench/gen_tree.py"), "--out", src, "--size", "500", "--seed", "1"]);
  const html = path.join(work, "n500.html");
  run(o.binary, ["n500", html], work);  // the paths show as n500/...
  fs.mkdirSync(o.shots, {recursive: true});
  const shot = async (page, name) => {
    const out = path.join(o.shots, name);
    await page.screenshot({path: out});
    console.log(`wrote ${out}`);
  };

  let page = await open(browser, html);
  await shot(page, "fitted.png");
  await shot(page, "outline-at-load.png");

  const data = await page.evaluate(() => JSON.parse(document.getElementById("data").textContent));
  const {name, bounds} = largestFamily(data);
  await page.evaluate((n) => protodiag.select(n), name);
  const {w, h} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
  // The family in the part of the window that the details panel leaves free.
  const free = w - 340;
  const scale = Math.min(1.2, 0.9 * Math.min(free / (bounds.x1 - bounds.x0), h / (bounds.y1 - bounds.y0)));
  await page.evaluate((v) => protodiag.setView(v),
    {x: (bounds.x0 + bounds.x1) / 2 + 170 / scale, y: (bounds.y0 + bounds.y1) / 2, scale});
  await shot(page, "family.png");
  await page.close();

  page = await open(browser, html);
  await page.click("#search");
  await page.keyboard.type("stream");
  await shot(page, "search.png");
  await page.close();

  // The family view of the prototype with the most children, bundled: in
  // the tree of seed 5, the first whose tree has more than two dozen
  // children under one prototype.
  const src5 = path.join(work, "n500-5");
  run("python3", [path.join(REPO, "bench/gen_tree.py"), "--out", src5, "--size", "500", "--seed", "5"]);
  const html5 = path.join(work, "n500-5.html");
  run(o.binary, ["n500-5", html5], work);
  page = await open(browser, html5);
  const most = await page.evaluate(() => {
    const d = JSON.parse(document.getElementById("data").textContent);
    const children = new Map();
    let at = 0;
    for (let i = 0; i < d.boxes.length / 6; i++) {
      for (let n = d.boxes[6 * i + 5]; n > 0; n--) {
        const p = d.arrows[at];
        at += 4 + 2 * Math.floor(d.arrows[at + 1] / 4);
        if (p !== i) children.set(p, (children.get(p) || 0) + 1);
      }
    }
    const [best] = [...children].sort((a, b) => b[1] - a[1])[0];
    return d.names[best];
  });
  await page.click("#search");
  await page.keyboard.type(most.toLowerCase());
  await page.keyboard.press("Enter");
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press("f");
  await page.waitForFunction(() => protodiag.state().mode === "family");
  await shot(page, "family-bundle.png");
  await page.close();

  page = await open(browser, html);
  await litFolder(page, compactFolder(data));
  await shot(page, "folder-lit.png");
}

// The folder of 8 to 80 prototypes whose prototypes lie closest together
// (the largest scale that fits them), from the page's data block.
function compactFolder(data) {
  const folders = new Map();
  for (let i = 0; i < data.boxes.length / 6; i++) {
    const d = data.files[2 * i];
    if (d < 0) continue;
    const [x, y, w, h] = data.boxes.slice(6 * i, 6 * i + 4);
    const parts = data.dirs[d].split("/");
    for (let k = 1; k <= parts.length; k++) {
      const key = parts.slice(0, k).join("/");
      const f = folders.get(key) || {n: 0, x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity};
      [f.n, f.x0, f.y0, f.x1, f.y1] = [f.n + 1, Math.min(f.x0, x), Math.min(f.y0, y), Math.max(f.x1, x + w), Math.max(f.y1, y + h)];
      folders.set(key, f);
    }
  }
  const scale = (f) => Math.min(880 / (f.x1 - f.x0), 800 / (f.y1 - f.y0));
  return [...folders].filter(([, f]) => f.n >= 8 && f.n <= 80).sort((a, b) => scale(b[1]) - scale(a[1]))[0][0];
}

// Opens the folder outline (g), then the folders down to `target` by
// clicks on their triangles (scrolling down to them), and clicks the
// target's row.
async function litFolder(page, target) {
  await page.keyboard.press("g");
  // The path of each level's last row seen (the rows above may have
  // scrolled out of view).
  const prefix = [];
  for (let tries = 0; tries < 2000; tries++) {
    const rows = await page.$$eval("#folders [role=treeitem]", (all) => all
      .sort((a, b) => a.offsetTop - b.offsetTop)
      .map((e) => ({id: e.id, level: Number(e.getAttribute("aria-level")), label: e.querySelector(".label").textContent,
        open: e.getAttribute("aria-expanded")})));
    for (const row of rows) {
      prefix[row.level] = row.level === 1 ? row.label : `${prefix[row.level - 1]}/${row.label}`;
      const at = prefix[row.level];
      if (at === target) {
        await page.click(`#${row.id} .label`);
        await page.waitForFunction(() => protodiag.state().folder !== null);
        return;
      }
      if (row.open === "false" && target.startsWith(`${at}/`)) {
        await page.click(`#${row.id} .toggle`);
        break;
      }
      // Rows are made only in view: further down, a screen at a time.
      if (row === rows.at(-1)) {
        await page.$eval("#folders", (e) => {
          e.scrollTop += e.clientHeight - 48;
        });
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
      }
    }
  }
  throw new Error(`no row for the folder ${target}`);
}

// The first screen, a search and a folder of a generated tree, before or
// after a change (see the top of this file).
async function finding(browser, o) {
  for (const [size, layout] of [[500, "exact"], [100000, "packed"]]) {
    const made = spawnSync("python3", [path.join(REPO, "bench/suite.py"), "--work", o.work, "--tree", "normal", String(size)],
      {encoding: "utf8", stdio: ["ignore", "pipe", "inherit"]});
    if (made.status !== 0) throw new Error(`bench/suite.py --tree normal ${size} failed`);
    const tree = made.stdout.trim();
    const html = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "protodiag-shots-")), "page.html");
    const write = spawnSync(o.binary, ["src", html], {cwd: tree, env: {...process.env, PROTODIAG_LAYOUT: layout},
      stdio: "ignore"});  // the paths show as src/...
    if (write.status !== 0) throw new Error(`${o.binary} src ${html} exited ${write.status}`);
    const shot = async (page, what) => {
      const out = path.join(REPO, "docs", `finding-n${size}-${what}-${o.finding}.png`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.screenshot({path: out});
      console.log(`wrote ${out}`);
    };
    const view = {viewport: {width: 1024, height: 768}};
    let {page} = await newPage(browser, view);
    const open = async () => {
      await page.goto(pathToFileURL(html).href);
      await page.waitForFunction(() => document.documentElement.dataset.state === "ready", {timeout: 60000});
    };
    await open();
    await shot(page, "first");
    // The slots are found once their index is made, a moment after ready.
    await page.waitForFunction(() => typeof protodiag.findMembers !== "function" ||
      performance.getEntriesByName("slot index").length > 0, {timeout: 60000});
    await page.keyboard.press("/");
    await page.keyboard.type("string");
    await shot(page, "search");
    await page.close();

    ({page} = await newPage(browser, view));
    await open();
    const data = await page.evaluate(() => JSON.parse(document.getElementById("data").textContent));
    await litFolder(page, compactFolder(data));
    if (await page.evaluate(() => typeof protodiag.folder === "function")) {
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press("f");
      await page.waitForFunction(() => protodiag.state().mode === "folder");
    }
    await shot(page, "folder");
    await page.close();
    fs.rmSync(path.dirname(html), {recursive: true, force: true});
  }
}

// The exports of the tree of 500: its largest family's view, and the part
// of the diagram around that prototype.
async function exports(browser, o, work) {
  const src = path.join(work, "n500");
  run("python3", [path.join(REPO, "bench/gen_tree.py"), "--out", src, "--size", "500", "--seed", "1"]);
  const html = path.join(work, "n500.html");
  run(o.binary, ["n500", html], work);
  const page = await open(browser, html);
  const data = await page.evaluate(() => JSON.parse(document.getElementById("data").textContent));
  const {name} = largestFamily(data);
  const save = async (file) => {
    const out = path.join(REPO, "docs", file);
    fs.writeFileSync(out, await page.evaluate(() => protodiag.exportSVG()));
    console.log(`wrote ${out} (${fs.statSync(out).size} bytes)`);
  };
  await page.evaluate((n) => protodiag.family(n), name);
  await save("export-family.svg");
  await page.evaluate(() => protodiag.diagram());
  await page.evaluate(() => protodiag.setView({...protodiag.view(), scale: 0.741}));
  await save("export-view.svg");
}

async function main() {
  const o = options(process.argv.slice(2));
  process.env.PROTODIAG_CHROMIUM = o.chromium;
  const env = await browserEnvironment("chromium");
  if (env.skip) throw new Error(env.skip);
  const browser = await launch(env);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "protodiag-shots-"));
  try {
    if (o.finding) await finding(browser, o);
    else if (o.shots) await generated(browser, o, work);
    else if (o.exports) await exports(browser, o, work);
    else await example(browser, o, work);
  } finally {
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(`make_page_screenshot: ${e.message}`);
  process.exit(1);
});
