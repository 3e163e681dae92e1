// What the browser tests share: finding the browser and puppeteer-core, the
// set-up of a file of tests (browserSuite), making source trees in a
// temporary directory, running the real protodiag on them, opening the page
// it writes with recorders for everything that must not happen (console
// errors, uncaught exceptions, dialogs, requests), and reading back the
// page's data block and the texts of the SVG of the same tree.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath, pathToFileURL} from "node:url";
import {after, before} from "node:test";
import {random} from "../../src/page/app/testing/random.js";

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SOURCE_DIR = process.env.PROTODIAG_SOURCE_DIR || REPO;
export const BINARY = process.env.PROTODIAG_BINARY || path.join(REPO, "build/release/protodiag");

// The browsers the tests run in, each driven by puppeteer-core: Chromium over
// the DevTools protocol, Firefox over WebDriver BiDi. Each is found from its
// setting, else by name on PATH; none is ever downloaded.
export const BROWSERS = {
  chromium: {product: "chrome", setting: "PROTODIAG_CHROMIUM", names: ["chromium"], install: "chromium"},
  firefox: {product: "firefox", setting: "PROTODIAG_FIREFOX", names: ["firefox-esr", "firefox"], install: "firefox-esr"},
};

// The browser of this run: PROTODIAG_BROWSER, chromium when unset.
export const BROWSER = process.env.PROTODIAG_BROWSER || "chromium";

// Chromium's own connections (updates, sync, safe browsing) find a closed
// network; these keep it from trying.
export const CHROMIUM_ARGS = [
  "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync",
];

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(":")) {
    if (!dir) continue;
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this directory
    }
  }
  return null;
}

// A browser given as a path (kept when it exists) or as a name looked up on
// PATH; null when there is none.
export function findBrowser(given) {
  if (given.includes("/")) return fs.existsSync(given) ? given : null;
  return onPath(given);
}

// {name, puppeteer, executablePath} when the browser `name` and
// puppeteer-core are both there, else {name, skip: "why"}.
export async function browserEnvironment(name = BROWSER) {
  const known = BROWSERS[name];
  if (!known) return {name, skip: `PROTODIAG_BROWSER=${name} is neither ${Object.keys(BROWSERS).join(" nor ")}`};
  const given = process.env[known.setting];
  const executablePath = given ? findBrowser(given) : known.names.map(onPath).find(Boolean);
  if (!executablePath) {
    return {name, skip: given
      ? `${known.setting}=${given} does not exist`
      : `no ${known.names.join(" or ")} on PATH (apt-get install ${known.install})`};
  }
  try {
    const {default: puppeteer} = await import("puppeteer-core");
    return {name, puppeteer, executablePath};
  } catch {
    return {name, skip: "puppeteer-core is not installed (npm ci in the source tree)"};
  }
}

// Starts the browser headless. Chromium's sandbox cannot start as root; the
// tests' users are not root, so it is turned off only there. dark: the
// system the pages see prefers dark colours (prefers-color-scheme).
export async function launch(env, {dark = false} = {}) {
  const chromium = env.name === "chromium";
  const root = process.getuid?.() === 0;
  const scheme = dark ? ["--blink-settings=preferredColorScheme=0"] : [];
  return env.puppeteer.launch({
    browser: BROWSERS[env.name].product,
    executablePath: env.executablePath,
    headless: true,
    args: chromium ? [...CHROMIUM_ARGS, ...scheme, ...(root ? ["--no-sandbox"] : [])] : [],
    extraPrefsFirefox: {"layout.css.prefers-color-scheme.content-override": dark ? 0 : 1},
  });
}

export function tempDir(prefix = "protodiag-browser-") {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The set-up of a file of tests. Where this run's browser can start, it is
// launched before the file's first test, and prepare(browser, work) is
// called with a new temporary directory to draw the file's trees in; after
// the last test the browser is closed and the directory removed. Returns
// {skip}: why the tests cannot run (they are then not declared), or null.
export async function browserSuite(prepare) {
  const env = await browserEnvironment();
  if (env.skip) return {skip: env.skip};
  let browser = null;
  let work = null;
  before(async () => {
    browser = await launch(env);
    work = tempDir();
    await prepare(browser, work);
  });
  after(async () => {
    await browser?.close();
    if (work !== null) fs.rmSync(work, {recursive: true, force: true});
  });
  return {skip: null};
}

// Writes {relative path: text or Buffer} under dir.
export function writeTree(dir, files) {
  fs.mkdirSync(dir, {recursive: true});
  for (const [rel, content] of Object.entries(files)) {
    const file = path.join(dir, rel);
    fs.mkdirSync(path.dirname(file), {recursive: true});
    fs.writeFileSync(file, content);
  }
  return dir;
}

// Runs protodiag DIR OUT [OPTION] (extra env allowed); throws unless it exits 0.
export function runProtodiag(dir, out, {option, env} = {}) {
  const args = [dir, out];
  if (option) args.push(option);
  const run = spawnSync(BINARY, args, {env: {...process.env, ...env}, maxBuffer: 1 << 30});
  if (run.error) throw run.error;
  if (run.status !== 0) {
    const said = `${run.stdout}${run.stderr}`.split("\n").slice(-3).join("\n");
    throw new Error(`${BINARY} ${args.join(" ")} exited ${run.status}, ending with: ${said}`);
  }
  return out;
}

// The page and the SVG of one tree, written side by side in work.
export function drawBoth(dir, work, {option, env} = {}) {
  const html = runProtodiag(dir, path.join(work, "out.html"), {option, env});
  if (!fs.readFileSync(html).subarray(0, 15).equals(Buffer.from("<!DOCTYPE html>"))) {
    throw new Error(`${BINARY} wrote no page to ${html} (an older build?)`);
  }
  const svg = runProtodiag(dir, path.join(work, "out.svg"), {option, env});
  return {dir, html, svg, url: pathToFileURL(html).href};
}

// The files {relative path: text} written to work/NAME, drawn as a page and
// an SVG into work/NAME-out (drawBoth).
export function drawTree(work, name, files, options) {
  return drawBoth(writeTree(path.join(work, name), files), writeTree(path.join(work, `${name}-out`), {}), options);
}

// The example tree (examples/) drawn into work/example-out.
export function drawExample(work) {
  return drawBoth(path.join(SOURCE_DIR, "examples"), writeTree(path.join(work, "example-out"), {}));
}

// A source file in the tool's syntax. parents: names; attributes: [name, type];
// methods: [signature, result type or ""].
export function source(name, {parents = [], attributes = [], methods = []} = {}) {
  const lines = ["Section Header", `  + name := ${name};`, ""];
  if (parents.length) {
    lines.push("Section Inherit");
    parents.forEach((p, i) => lines.push(`  - parent_${i}:${p} := ${p};`));
    lines.push("");
  }
  lines.push("Section Public");
  for (const [n, t] of attributes) lines.push(`  + ${n}:${t};`);
  for (const [sig, result] of methods) {
    lines.push(`  + ${sig}${result ? ` :${result}` : ""} <- ( do_something; );`);
  }
  return lines.join("\n") + "\n";
}

// A deterministic pseudo-random sequence (mulberry32), for the tests' own
// trees.
export {random};

const FAMILIES = ["shape", "stream", "widget", "number", "buffer", "parser", "table", "event"];

// A forest of `count` prototypes in a few folders: a root per family, every
// other prototype with one parent (some with two) among the earlier ones of
// its family. Returns {files, model, paths}: model maps each name to its
// parents, paths to its source file's path in the tree.
export function generatedTree(count = 300, seed = 7) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const families = FAMILIES.map((f) => [`${f.toUpperCase()}_ROOT`]);
  const model = new Map();
  const files = {};
  const paths = new Map();
  for (let i = 0; i < count; i++) {
    const f = i % FAMILIES.length;
    const members = families[f];
    const name = i < FAMILIES.length ? members[0] : `${FAMILIES[f].toUpperCase()}_${i}`;
    const parents = [];
    if (i >= FAMILIES.length) {
      parents.push(pick(members));
      if (next() < 0.1) {
        const second = pick(members);
        if (!parents.includes(second)) parents.push(second);
      }
      members.push(name);
    }
    const attributes = [];
    for (let k = Math.floor(next() * 4); k > 0; k--) attributes.push([`field_${k}`, pick(["INTEGER", "REAL", "STRING"])]);
    const methods = [];
    for (let k = Math.floor(next() * 4); k > 0; k--) methods.push([`act_${k} n:INTEGER`, pick(["", "BOOLEAN", name])]);
    model.set(name, parents);
    const folder = `${FAMILIES[f]}/${i % 3 === 0 ? "core" : "more"}`;
    const file = `${folder}/${name.toLowerCase()}.li`;
    files[file] = source(name, {parents, attributes, methods});
    paths.set(name, file);
  }
  return {files, model, paths};
}

// The shapes a layered drawing has to get right, as {name: parents}: a
// diamond lattice (rows of 1, 2, 3, 2 and 1 under LAT_0_0, each LAT_r_c
// under the one or two nearest of the row above) with LONG under LAT_3_1
// and LAT_1_0 (parents one and three levels up); a mesh of 40 under MESH_ROOT, each with one to
// three parents among the two rows above it; a fan of `fan` children under
// FAN_HUB. Names are ordered so that a level's first-reached order is not
// already the best one.
export function layeredModel({fan = 150} = {}) {
  const model = new Map();
  const widths = [1, 2, 3, 2, 1];
  widths.forEach((width, r) => {
    const grows = r > 0 && width > widths[r - 1];
    for (let c = 0; c < width; c++) {
      const near = r === 0 ? [] : grows ? [c, c - 1] : [c + 1, c];
      model.set(`LAT_${r}_${c}`, near.filter((k) => k >= 0 && k < (widths[r - 1] ?? 0)).map((k) => `LAT_${r - 1}_${k}`));
    }
  });
  model.set("LONG", ["LAT_3_1", "LAT_1_0"]);
  const next = random(11);
  const mesh = [["MESH_ROOT"]];
  model.set("MESH_ROOT", []);
  for (let r = 1; r <= 4; r++) {
    const row = [];
    for (let c = 0; c < 10 - (r === 4 ? 1 : 0); c++) {
      const name = `MESH_${r}_${c}`;
      const above = [...mesh[r - 1], ...(r >= 2 ? mesh[r - 2] : [])];
      const parents = [mesh[r - 1][Math.floor(next() * mesh[r - 1].length)]];
      for (let k = Math.floor(next() * 3); k > 0; k--) {
        const p = above[Math.floor(next() * above.length)];
        if (!parents.includes(p)) parents.push(p);
      }
      model.set(name, parents);
      row.push(name);
    }
    mesh.push(row);
  }
  model.set("FAN_HUB", []);
  for (let i = 0; i < fan; i++) model.set(`FAN_${String(i).padStart(3, "0")}`, ["FAN_HUB"]);
  return model;
}

// The files of a model of {name: parents}, each prototype in its own file
// under its name's first word, with an attribute or two.
export function modelFiles(model) {
  const files = {};
  for (const [name, parents] of model) {
    const attributes = name.length % 3 === 0 ? [["size", "INTEGER"]] : [["size", "INTEGER"], ["label", "STRING"]];
    files[`${name.split("_")[0].toLowerCase()}/${name.toLowerCase()}.li`] = source(name, {parents, attributes});
  }
  return files;
}

// A new browser context (its own history, storage and cache) with one page of
// that viewport.
export async function newPage(browser, {viewport = {width: 1280, height: 800}, deviceScaleFactor = 1} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({...viewport, deviceScaleFactor});
  return {context, page};
}

// Opens url in a new context and records what must not happen. Dialogs are
// dismissed and recorded.
export async function openPage(browser, url, options = {}) {
  const {context, page} = await newPage(browser, options);
  const seen = {errors: [], requests: [], dialogs: []};
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warn") seen.errors.push(`console.${m.type()}: ${m.text()}`);
  });
  page.on("pageerror", (e) => seen.errors.push(`pageerror: ${e.message}`));
  page.on("request", (r) => seen.requests.push(r.url()));
  page.on("dialog", (d) => {
    seen.dialogs.push(`${d.type()}: ${d.message()}`);
    d.dismiss().catch(() => {});
  });
  await page.goto(url);
  await waitFor(page, () => ["ready", "error"].includes(document.documentElement.dataset.state), undefined, 20000);
  const reached = await page.evaluate(() => document.documentElement.dataset.state);
  if (reached !== "ready") throw new Error(`the page reached state ${reached}: ${seen.errors.join("; ")}`);
  return {context, page, seen};
}

// Waits until fn(arg), run in the page, is true.
export function waitFor(page, fn, arg, timeout = 10000) {
  return page.waitForFunction(fn, {timeout}, arg);
}

// The text of the first element matching selector ("" when there is none),
// of every one, and an input's value.
export const text = (page, selector) =>
  page.evaluate((s) => document.querySelector(s)?.textContent ?? "", selector);
export const texts = (page, selector) =>
  page.evaluate((s) => [...document.querySelectorAll(s)].map((e) => e.textContent), selector);
export const value = (page, selector) => page.evaluate((s) => document.querySelector(s).value, selector);

// Whether the element is there and shown.
export const visible = (page, selector) => page.evaluate((s) => {
  const e = document.querySelector(s);
  return Boolean(e) && e.checkVisibility();
}, selector);

// Types text into a field as a reader would: focus it, select what it holds,
// type over it (an empty text deletes it).
export async function fill(page, selector, typed) {
  await page.focus(selector);
  await page.evaluate((s) => document.querySelector(s).select(), selector);
  if (typed === "") await page.keyboard.press("Backspace");
  else await page.keyboard.type(typed);
}

// A real click on the n-th element matching selector, or on the first whose
// text is exactly `label`.
export async function clickNth(page, selector, n) {
  const all = await page.$$(selector);
  if (!all[n]) throw new Error(`no element ${n} of ${selector} (${all.length} there)`);
  await all[n].click();
}
export async function clickText(page, selector, label) {
  const labels = await texts(page, selector);
  const n = labels.indexOf(label);
  if (n < 0) throw new Error(`no ${selector} reads ${JSON.stringify(label)} (${JSON.stringify(labels)})`);
  await clickNth(page, selector, n);
}

// The wheel at the mouse's position, as a mouse wheel's notches give it.
export const wheel = (page, deltaX, deltaY) => page.mouse.wheel({deltaX, deltaY});

// Every request made was for the page itself (its URL, without the fragment).
export function foreignRequests(seen, url) {
  const own = url.split("#")[0];
  return seen.requests.filter((r) => r.split("#")[0] !== own);
}

export function readData(page) {
  return page.evaluate(() => JSON.parse(document.getElementById("data").textContent));
}

// The data block of the page at url, read in a context of its own.
export async function pageData(browser, url) {
  const {context, page} = await openPage(browser, url);
  try {
    return await readData(page);
  } finally {
    await context.close();
  }
}

// The view once it has stopped changing (a page may settle it over a few frames).
export async function settledView(page) {
  return page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    let last = JSON.stringify(window.protodiag.view());
    for (let i = 0; i < 120; i++) {
      await frame();
      await frame();
      const now = JSON.stringify(window.protodiag.view());
      if (now === last) break;
      last = now;
    }
    return JSON.parse(last);
  });
}

// Window point of diagram point (X, Y) under the view, as the page documents it.
export async function windowPoint(page, view, X, Y) {
  const {w, h} = await page.evaluate(() => ({w: innerWidth, h: innerHeight}));
  return {x: w / 2 + (X - view.x) * view.scale, y: h / 2 + (Y - view.y) * view.scale};
}

// The id of the element at a window point, or its tag when it has none.
export function elementAt(page, p) {
  return page.evaluate(({x, y}) => {
    const e = document.elementFromPoint(x, y);
    return e ? e.id || e.tagName : null;
  }, p);
}

// The colour [r, g, b] of the diagram canvas at a window point.
export function pixelAt(page, point) {
  return page.evaluate(({x, y}) => {
    const c = document.getElementById("diagram");
    const probe = document.createElement("canvas");
    probe.width = 1;
    probe.height = 1;
    const k = c.width / innerWidth;
    probe.getContext("2d").drawImage(c, Math.round(x * k), Math.round(y * k), 1, 1, 0, 0, 1, 1);
    return [...probe.getContext("2d").getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, point);
}

// Box i of the data block as {x, y, w, h, cx, cy}.
export function box(data, i) {
  const [x, y, w, h] = data.boxes.slice(6 * i, 6 * i + 4);
  return {x, y, w, h, cx: x + w / 2, cy: y + h / 2};
}

// Each box's parents (in arrow order, repeats and itself included) and
// children (in the order of their boxes), from the data block's arrows.
export function hierarchy(data) {
  const count = data.boxes.length / 6;
  const parents = Array.from({length: count}, () => []);
  const children = Array.from({length: count}, () => []);
  let at = 0;
  for (let i = 0; i < count; i++) {
    for (let n = data.boxes[6 * i + 5]; n > 0; n--) {
      // A record: p, c = 4k + copies, k stored points (two numbers each), the head's end.
      const p = data.arrows[at];
      at += 2 + 2 * Math.floor(data.arrows[at + 1] / 4) + 2;
      parents[i].push(p);
      children[p].push(i);
    }
  }
  return {parents, children};
}

// How a text shows in a document: runs of white space as one space, none at the ends.
export function shown(text) {
  return text.replace(/[ \t\r\n]+/g, " ").trim();
}

// The SVG's boxes, in document order, each {name, attributes, methods} (lines
// as the SVG's <text> elements hold them), parsed by the browser's XML parser.
export async function svgBoxes(browser, svgFile) {
  const text = fs.readFileSync(svgFile).toString("utf8");
  const {context, page} = await newPage(browser);
  try {
    return await page.evaluate((svg) => {
      const doc = new DOMParser().parseFromString(svg, "image/svg+xml");
      if (doc.querySelector("parsererror")) throw new Error("the SVG does not parse");
      const boxes = [];
      let current = null;
      let lines = 0;
      for (const e of doc.querySelectorAll("g > *")) {
        if (e.localName === "rect") {
          current = {name: [], attributes: [], methods: []};
          boxes.push(current);
          lines = 0;
        } else if (e.localName === "line" && current) {
          lines++;
        } else if (e.localName === "text" && current) {
          const part = e.getAttribute("font-size") === "12" ? "name" : lines < 2 ? "attributes" : "methods";
          current[part].push(e.textContent);
        }
      }
      return boxes;
    }, text);
  } finally {
    await context.close();
  }
}
