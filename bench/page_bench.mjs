#!/usr/bin/env node
// How the page does in headless Chromium against the SVG of the same tree:
// bytes, time to "ready", setView draw times over sweeps at three scales, the
// time of find() in the page, the time Chromium takes to show the first screen
// of the SVG, what writing each costs protodiag, and the family view of the
// prototypes with the most descendants and the most ancestors. Prints the
// tables and the targets beside the figures. See bench/README.md.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {newPage} from "../tests/browser/helper.mjs";
import {REPO, generatedTree, median, ms, printTable, quantile, startChromium} from "./bench_common.mjs";

const CASES = [
  {name: "example", src: () => path.join(REPO, "examples"), layout: "exact"},
  {name: "n500", size: 500, layout: "exact"},
  {name: "n10000-packed", size: 10000, layout: "packed"},
  {name: "n100000-packed", size: 100000, layout: "packed"},
];

function options(argv) {
  const o = {
    binary: path.join(REPO, "build/release/protodiag"),
    work: process.env.BENCH_WORK || "/tmp/protodiag-bench",
    chromium: process.env.PROTODIAG_CHROMIUM || "chromium",
    views: 200, runs: 3, svgTimeout: 120, cases: null, loads: 5, settle: 5000,
  };
  for (let i = 0; i < argv.length; i++) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (flag === "--binary") o.binary = path.resolve(value);
    else if (flag === "--work") o.work = path.resolve(value);
    else if (flag === "--chromium") o.chromium = value;
    else if (flag === "--views") o.views = Number(value);
    else if (flag === "--runs") o.runs = Number(value);
    else if (flag === "--svg-timeout") o.svgTimeout = Number(value);
    else if (flag === "--cases") o.cases = value.split(",");
    else if (flag === "--loads") o.loads = Number(value);
    else if (flag === "--settle") o.settle = Number(value);
    else {
      console.error(`page_bench: unknown argument ${flag}\n` +
        "usage: node bench/page_bench.mjs [--binary PATH] [--work DIR] [--chromium PATH] [--cases a,b]\n" +
        "       [--views N] [--runs N] [--svg-timeout S] [--loads N] [--settle MS]   cases: " + CASES.map((c) => c.name).join(","));
      process.exit(2);
    }
    i++;
  }
  return o;
}

// The generated trees are shared with bench/run.sh (same cache, same seed).
function treeOf(c, o) {
  return c.src ? c.src() : generatedTree(o.work, c.size);
}

// Median wall times of protodiag SRC OUT writing the page and the SVG, over
// `runs` runs each after one warm-up of each; the two alternate, so that both
// see the same state of a shared machine.
function timeWrites(o, src, html, svg, layout) {
  const env = {...process.env, PROTODIAG_LAYOUT: layout};
  const once = (out) => {
    const t0 = process.hrtime.bigint();
    const run = spawnSync(o.binary, [src, out], {env, stdio: "ignore"});
    if (run.status !== 0) throw new Error(`${o.binary} ${src} ${out} exited ${run.status}`);
    return Number(process.hrtime.bigint() - t0) / 1e9;
  };
  once(html);
  once(svg);
  const times = {html: [], svg: []};
  for (let r = 0; r < o.runs; r++) {
    times.html.push(once(html));
    times.svg.push(once(svg));
  }
  return {writeHtml: median(times.html), writeSvg: median(times.svg)};
}

// Records when the page's state becomes "ready", in ms since navigation start
// (it runs before the document has its root element, so it watches the whole
// document).
// It also records the long tasks (50 ms or more) from the start.
const READY_PROBE = `window.__longTasks = [];
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
}).observe({type: "longtask", buffered: true});
new MutationObserver((_, obs) => {
  if (document.documentElement?.dataset.state === "ready") { window.__readyAt = performance.now(); obs.disconnect(); }
}).observe(document, {attributes: true, subtree: true, attributeFilter: ["data-state"]});`;

// The load alone, in a page of its own (`runs` times, ready times
// interleaved with the other cases' by the caller): the ready time, the
// longest task before and after ready (until the page has been idle,
// finer bitmaps made, for `settle` ms), and the JS memory after a garbage
// collection then (V8 heap and array buffers).
async function measureLoad(browser, url, settle) {
  const {context, page} = await newPage(browser);
  await page.evaluateOnNewDocument(READY_PROBE);
  await page.goto(url);
  await page.waitForFunction(() => window.__readyAt !== undefined, {timeout: 60000, polling: 50});
  await new Promise((resolve) => setTimeout(resolve, settle));
  const cdp = await page.createCDPSession();
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = await cdp.send("Runtime.getHeapUsage");
  const load = await page.evaluate(() => {
    const longest = (keep) => Math.max(0, ...window.__longTasks.filter(([start]) => keep(start)).map(([, d]) => d));
    return {readyMs: window.__readyAt, before: longest((t) => t < window.__readyAt), after: longest((t) => t >= window.__readyAt)};
  });
  await context.close();
  return {...load, heapBytes: heap.usedSize, bufferBytes: heap.backingStorageSize ?? 0};
}

async function measurePage(browser, url, o) {
  const {context, page} = await newPage(browser);
  await page.evaluateOnNewDocument(READY_PROBE);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.__readyAt !== undefined, {timeout: 60000, polling: 100});
  const result = await page.evaluate(async (views) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const data = JSON.parse(document.getElementById("data").textContent);
    const count = data.boxes.length / 6;
    const fitted = protodiag.view().scale;
    const sweep = async (scale) => {
      const times = [];
      for (let k = 0; k < views + 5; k++) {
        const i = Math.floor((k % views) * count / views);
        const [x, y, w, h] = data.boxes.slice(6 * i, 6 * i + 4);
        const ms = protodiag.setView({x: x + w / 2, y: y + h / 2, scale});
        if (k >= 5) times.push(ms);
        await frame();
      }
      return times;
    };
    const draws = {one: await sweep(1), four: await sweep(4), fit: await sweep(fitted)};
    const last = data.names[count - 1].split("\n")[0];
    const queries = ["a", "er", last.slice(0, Math.max(1, last.length >> 1)), last, "no such name at all"];
    const find = queries.map((q) => {
      const runs = [];
      for (let r = 0; r < 5; r++) {
        const t0 = performance.now();
        protodiag.find(q);
        runs.push(performance.now() - t0);
      }
      return runs.sort((a, b) => a - b)[2];
    });
    return {readyMs: window.__readyAt, fitted, count, draws, find};
  }, o.views);
  result.family = await measureFamilies(page, o);
  result.outline = await measureOutline(page, o.views);
  await context.close();
  if (errors.length) throw new Error(`${url}: ${errors.join("; ")}`);
  return result;
}

// The family view (where the page has one) of the prototype with the most
// descendants (one level down, then every level down) and of the one with
// the most ancestors: the time protodiag.family
// takes to lay out and draw it, from the whole diagram, and the draw times
// of setView over a sweep of its layout at 1:1, at the opening scale and
// fitted. Both prototypes are found from the data block (their ancestors
// walked breadth first, each one counting a descendant).
async function measureFamilies(page, o) {
  return page.evaluate(async (views) => {
    if (typeof protodiag.family !== "function") return null;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const data = JSON.parse(document.getElementById("data").textContent);
    const count = data.boxes.length / 6;
    const parents = Array.from({length: count}, () => []);
    let at = 0;
    for (let i = 0; i < count; i++) {
      for (let n = data.boxes[6 * i + 5]; n > 0; n--) {
        parents[i].push(data.arrows[at]);
        at += 4 + 2 * Math.floor(data.arrows[at + 1] / 4);
      }
    }
    const descendants = new Int32Array(count);
    const ancestors = new Int32Array(count);
    const mark = new Int32Array(count).fill(-1);
    for (let i = 0; i < count; i++) {
      const queue = [i];
      mark[i] = i;
      for (let q = 0; q < queue.length; q++) {
        for (const p of parents[queue[q]]) {
          if (mark[p] === i) continue;
          mark[p] = i;
          queue.push(p);
          descendants[p]++;
        }
      }
      ancestors[i] = queue.length - 1;
    }
    const most = (counts) => counts.reduce((best, c, i) => (c > counts[best] ? i : best), 0);
    const measure = async (i, what, relatives, depths = {}) => {
      const name = data.names[i];
      const open = [];
      for (let r = 0; r < 25; r++) {
        protodiag.diagram();
        await frame();
        const t0 = performance.now();
        protodiag.family(name, depths);
        open.push(performance.now() - t0);
        await frame();
      }
      const opening = protodiag.view();
      protodiag.fit();
      const fitted = protodiag.view();
      const span = innerWidth / fitted.scale;
      const draws = [];
      for (const scale of [1, opening.scale, fitted.scale]) {
        for (let k = 0; k < views; k++) {
          const x = fitted.x - span / 2 + (span * k) / views;
          draws.push(protodiag.setView({x, y: fitted.y + ((k % 7) - 3) * (innerHeight / fitted.scale / 8), scale}));
          await frame();
        }
      }
      const shown = protodiag.shown();
      return {what, name, relatives, open, draws, boxes: shown.boxes.length, bundles: shown.bundles.length};
    };
    const result = [
      await measure(most(descendants), "most descendants", descendants[most(descendants)]),
      await measure(most(ancestors), "most ancestors", ancestors[most(ancestors)]),
      await measure(most(descendants), "most descendants, all down", descendants[most(descendants)], {down: 1e9}),
    ];
    protodiag.diagram();
    return result;
  }, Math.max(20, Math.floor(o.views / 4)));
}

// The hierarchy outline, where the page has one (null where not): its
// first draw (at load for a strip, else on opening, as the page measures
// it), the row with the most children opened by its key (the first time,
// then the median of 20 closings and openings), scrolls of a screen and a
// half through the rows (the work of a scroll event with the layout it
// causes), the reveal of `views` prototypes spread over the boxes, and the
// folder outline's first draw.
async function measureOutline(page, views) {
  return page.evaluate(async (n) => {
    if (typeof protodiag.panel !== "function") return null;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const lastMeasure = (name) => performance.getEntriesByName(name).at(-1)?.duration;
    const atLoad = lastMeasure("outline first draw") !== undefined;
    protodiag.panel("outline");
    const first = lastMeasure("outline first draw");
    const tree = document.getElementById("outline");
    const timed = (act) => {
      const t0 = performance.now();
      act();
      void tree.offsetHeight;
      return performance.now() - t0;
    };
    const key = (k) => tree.dispatchEvent(new KeyboardEvent("keydown", {key: k, bubbles: true, cancelable: true}));

    const data = JSON.parse(document.getElementById("data").textContent);
    const count = data.boxes.length / 6;
    const kids = Array.from({length: count}, () => new Set());
    for (let i = 0, at = 0; i < count; i++) {
      for (let r = data.boxes[6 * i + 5]; r > 0; r--) {
        kids[data.arrows[at]]?.add(i);
        at += 4 + 2 * Math.floor(data.arrows[at + 1] / 4);
      }
    }
    let most = 0;
    for (let i = 1; i < count; i++) if (kids[i].size > kids[most].size) most = i;
    protodiag.select(data.names[most]);
    tree.focus();
    await frame();
    const expandFirst = timed(() => key("ArrowRight"));
    const expand = [];
    for (let r = 0; r < 20; r++) {
      key("ArrowLeft");
      await frame();
      expand.push(timed(() => key("ArrowRight")));
      await frame();
    }

    const scroll = [];
    const step = 1.5 * tree.clientHeight;
    for (let k = 0; k < n && tree.scrollHeight > tree.clientHeight; k++) {
      const y = (k * step) % Math.max(1, tree.scrollHeight - tree.clientHeight);
      scroll.push(timed(() => {
        tree.scrollTop = y;
        tree.dispatchEvent(new Event("scroll"));
      }));
      await frame();
    }

    const reveal = [];
    for (let k = 0; k < n; k++) {
      protodiag.select(data.names[Math.floor(k * count / n)]);
      reveal.push(lastMeasure("outline reveal"));
      await frame();
    }
    protodiag.panel("folders");
    const folders = lastMeasure("folders first draw");
    protodiag.panel(null);
    return {atLoad, first, children: kids[most].size, expandFirst, expand, scroll, reveal, folders};
  }, views);
}

// Navigation to the SVG and one screenshot: its first screen.
async function measureSvg(browser, url, o) {
  const {context, page} = await newPage(browser);
  const t0 = Date.now();
  try {
    await page.goto(url, {timeout: o.svgTimeout * 1000});
    let timer;
    const late = new Promise((_, reject) => (timer = setTimeout(() => reject(new Error("late")), o.svgTimeout * 1000)));
    try {
      await Promise.race([page.screenshot(), late]);
    } finally {
      clearTimeout(timer);
    }
    return (Date.now() - t0) / 1000;
  } catch {
    return Infinity;
  } finally {
    await context.close().catch(() => {});
  }
}

const mib = (b) => (b / 1048576).toFixed(b < 1048576 ? 3 : 1);

async function main() {
  const o = options(process.argv.slice(2));
  const {browser, out} = await startChromium(o, "page");
  const rows = [];
  for (const c of CASES.filter((k) => !o.cases || o.cases.includes(k.name))) {
    const src = treeOf(c, o);
    const html = path.join(out, `${c.name}.html`);
    const svg = path.join(out, `${c.name}.svg`);
    console.error(`page_bench: ${c.name}: writing (${o.runs} runs each)`);
    const {writeHtml, writeSvg} = timeWrites(o, src, html, svg, c.layout);
    console.error(`page_bench: ${c.name}: the page in Chromium`);
    const m = await measurePage(browser, pathToFileURL(html).href, o);
    console.error(`page_bench: ${c.name}: the SVG's first screen`);
    const svgScreen = await measureSvg(browser, pathToFileURL(svg).href, o);
    rows.push({c, html, htmlBytes: fs.statSync(html).size, svgBytes: fs.statSync(svg).size, writeHtml, writeSvg, m, svgScreen});
  }
  // The loads, the cases interleaved run by run.
  for (const r of rows) r.loads = [];
  for (let k = 0; k < o.loads; k++) {
    for (const r of rows) {
      console.error(`page_bench: ${r.c.name}: load ${k + 1} of ${o.loads}`);
      r.loads.push(await measureLoad(browser, pathToFileURL(r.html).href, o.settle));
    }
  }
  await browser.close();
  report(rows, o);
  loadReport(rows, o);
}

// The family view's rows: one a case and prototype, where the page has it.
function familyReport(rows) {
  const withFamily = rows.filter((r) => r.m.family);
  if (withFamily.length === 0) return;
  const head = ["case", "family of the one with", "relatives", "boxes shown", "bundles", "until drawn p50/p95 ms",
    "draw p50/p95 ms"];
  const pair = (xs) => `${ms(median(xs))}/${ms(quantile(xs, 0.95))}`;
  const table = withFamily.flatMap(({c, m}) => m.family.map((f) => [c.name, f.what, String(f.relatives), String(f.boxes),
    String(f.bundles), pair(f.open), pair(f.draws)]));
  const widths = head.map((h, i) => Math.max(h.length, ...table.map((r) => r[i].length)));
  const line = (r) => "| " + r.map((v, i) => (i > 1 ? v.padStart(widths[i]) : v.padEnd(widths[i]))).join(" | ") + " |";
  console.log("\nThe family view:\n");
  console.log(line(head));
  console.log("|" + widths.map((w, i) => (i > 1 ? "-".repeat(w + 1) + ":" : "-".repeat(w + 2))).join("|") + "|");
  for (const r of table) console.log(line(r));
  console.log("\nuntil drawn: protodiag.family(name) from the whole diagram, 25 runs; draw: setView over a sweep " +
    "of the family's layout at 1:1, at the scale it opens at and fitted.");
}

// The outline's own table and targets, for the pages that have one.
function outlineReport(rows, pair, o) {
  const withOutline = rows.filter((r) => r.m.outline);
  if (withOutline.length === 0) return;
  const head = ["case", "outline 1st draw ms", "most children", "expand 1st, p50/p95 ms", "scroll p50/p95 ms",
    "reveal p50/p95/max ms", "folders 1st draw ms"];
  const table = withOutline.map(({c, m: {outline: t}}) => [
    c.name, `${ms(t.first)} (${t.atLoad ? "at load" : "opened"})`, String(t.children),
    `${ms(t.expandFirst)}, ${pair(t.expand)}`, t.scroll.length ? pair(t.scroll) : "-",
    `${pair(t.reveal)}/${ms(Math.max(...t.reveal))}`, ms(t.folders),
  ]);
  printTable(head, table);
  console.log(`\nThe hierarchy outline; scroll: ${o.views} steps of a screen and a half; reveal: as many prototypes.`);
  console.log("\nOutline targets:");
  for (const {c, m: {outline: t}} of withOutline) {
    if (c.size !== 100000) continue;
    const check = (ok, text) => console.log(`  ${ok ? "ok  " : "MISS"} ${c.name}: ${text}`);
    check(t.first <= 30, `first draw ${ms(t.first)} ms <= 30 ms`);
    check(Math.max(t.expandFirst, quantile(t.expand, 0.95)) <= 16,
      `expanding the row with the most children ${ms(t.expandFirst)}, p95 ${ms(quantile(t.expand, 0.95))} ms <= 16 ms`);
    check(quantile(t.scroll, 0.95) <= 16, `scroll p95 ${ms(quantile(t.scroll, 0.95))} ms <= 16 ms`);
    check(Math.max(...t.reveal) <= 30, `revealing any prototype: at most ${ms(Math.max(...t.reveal))} ms <= 30 ms`);
  }
}


function report(rows, o) {
  const head = ["case", "boxes", "page MiB", "SVG MiB", "page/SVG", "write page s", "write SVG s", "ready s",
    "1:1 p50/p95 ms", "4:1 p50/p95 ms", "fit p50/p95 ms", "fit scale", "find ms", "SVG 1st screen s"];
  const pair = (xs) => `${ms(median(xs))}/${ms(quantile(xs, 0.95))}`;
  const table = rows.map(({c, htmlBytes, svgBytes, writeHtml, writeSvg, m, svgScreen}) => [
    c.name, String(m.count), mib(htmlBytes), mib(svgBytes), `${(100 * htmlBytes / svgBytes).toFixed(1)}%`,
    writeHtml.toFixed(3), writeSvg.toFixed(3), (m.readyMs / 1000).toFixed(3),
    pair(m.draws.one), pair(m.draws.four), pair(m.draws.fit), m.fitted.toPrecision(3),
    ms(Math.max(...m.find)), Number.isFinite(svgScreen) ? svgScreen.toFixed(2) : `>${o.svgTimeout}`,
  ]);
  printTable(head, table);
  familyReport(rows);
  console.log(`\n${o.views} views a scale, each centred on a box, spread over the boxes in placement order; ` +
    "find: the slowest of 5 queries (median of 5 runs each); write: median of " +
    `${o.runs} whole runs, page and SVG alternating; viewport 1280x800.`);

  console.log("\nTargets:");
  const check = (ok, text) => console.log(`  ${ok ? "ok  " : "MISS"} ${text}`);
  const p95s = (m) => [m.draws.one, m.draws.four, m.draws.fit].map((xs) => quantile(xs, 0.95));
  for (const r of rows) {
    const {c, m} = r;
    if (c.size === 10000) {
      check(m.readyMs <= 300, `${c.name}: ready ${(m.readyMs / 1000).toFixed(3)} s <= 0.3 s (SVG first screen: ${Number.isFinite(r.svgScreen) ? r.svgScreen.toFixed(1) : `>${o.svgTimeout}`} s)`);
      check(Math.max(...p95s(m)) <= 8, `${c.name}: draw p95 ${p95s(m).map(ms).join(", ")} ms <= 8 ms at every scale`);
    }
    if (c.size === 100000) {
      check(m.readyMs <= 1500, `${c.name}: ready ${(m.readyMs / 1000).toFixed(3)} s <= 1.5 s`);
      check(r.htmlBytes <= 0.15 * r.svgBytes, `${c.name}: page ${(100 * r.htmlBytes / r.svgBytes).toFixed(1)}% <= 15% of the SVG's bytes`);
      check(Math.max(...p95s(m)) <= 16, `${c.name}: draw p95 ${p95s(m).map(ms).join(", ")} ms <= 16 ms at every scale`);
      check(Math.max(...m.find) <= 10, `${c.name}: find ${ms(Math.max(...m.find))} ms <= 10 ms`);
    }
    if (c.size === 100000 && m.family) {
      for (const f of m.family) {
        check(quantile(f.open, 0.95) <= 50, `${c.name}: family view of the one with the ${f.what}: ${ms(quantile(f.open, 0.95))} ms p95 <= 50 ms until drawn`);
        check(quantile(f.draws, 0.95) <= 8, `${c.name}: family view of the one with the ${f.what}: draw p95 ${ms(quantile(f.draws, 0.95))} ms <= 8 ms`);
      }
    }
    if (c.size >= 10000) {
      check(r.writeHtml <= r.writeSvg * 1.02,
        `${c.name}: writing the page ${r.writeHtml.toFixed(3)} s <= writing the SVG ${r.writeSvg.toFixed(3)} s (2% for noise)`);
    }
  }
  console.log("");
  outlineReport(rows, pair, o);
}

// The load's table: ready time, longest tasks, memory, with the targets.
function loadReport(rows, o) {
  if (rows.length === 0 || o.loads === 0) return;
  const head = ["case", "ready s (each)", "ready p50 s", "longest task before ready ms", "longest after ready ms",
    "JS MiB after GC (heap + buffers)"];
  const table = rows.map(({c, loads}) => {
    const worst = (key) => ms(Math.max(...loads.map((l) => l[key])));
    const total = median(loads.map((l) => l.heapBytes + l.bufferBytes));
    const first = loads[0];
    return [c.name, loads.map((l) => (l.readyMs / 1000).toFixed(3)).join(", "),
      (median(loads.map((l) => l.readyMs)) / 1000).toFixed(3), worst("before"), worst("after"),
      `${mib(total)} (${mib(first.heapBytes)} + ${mib(first.bufferBytes)})`];
  });
  console.log("\nThe load:\n");
  printTable(head, table);
  console.log(`\n${o.loads} loads a case, interleaved; a page of its own each; the tasks are the long tasks the page ` +
    `sees (50 ms or more); the memory after ${o.settle} ms idle (finer bitmaps made), then ` +
    "HeapProfiler.collectGarbage and Runtime.getHeapUsage (usedSize + backingStorageSize).");
  console.log("\nLoad targets:");
  const check = (ok, text) => console.log(`  ${ok ? "ok  " : "MISS"} ${text}`);
  for (const {c, loads} of rows) {
    if (c.size !== 10000 && c.size !== 100000) continue;
    const before = Math.max(...loads.map((l) => l.before));
    const after = Math.max(...loads.map((l) => l.after));
    check(before <= 200, `${c.name}: longest task before ready ${ms(before)} ms <= 200 ms`);
    check(after <= 50, `${c.name}: longest task after ready ${ms(after)} ms <= 50 ms`);
    if (c.size === 100000) {
      const ready = median(loads.map((l) => l.readyMs));
      const total = median(loads.map((l) => l.heapBytes + l.bufferBytes));
      check(ready <= 600, `${c.name}: ready ${(ready / 1000).toFixed(3)} s <= 0.6 s`);
      check(total <= 100 * 1048576, `${c.name}: JS memory after GC ${mib(total)} MiB <= 100 MiB`);
    }
  }
}

main().catch((e) => {
  console.error(`page_bench: ${e.message}`);
  process.exit(1);
});
