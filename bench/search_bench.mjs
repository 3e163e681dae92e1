#!/usr/bin/env node
// How fast the page finds, in headless Chromium: the search field's results
// for names and for slots as a reader types them (the time of each update,
// until the list is laid out), protodiag.find and protodiag.findMembers,
// the tasks over 50 ms while typing (a PerformanceObserver for long tasks),
// and the indexes made once the page is up. Prints the tables and the
// targets beside the figures. See bench/README.md.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {newPage} from "../tests/browser/helper.mjs";
import {REPO, generatedTree, median, printTable, quantile, startChromium} from "./bench_common.mjs";

// n100000-slots: the page of n100000-packed with every box's slots doubled
// (another box's attribute and method lines added to its own), over 1.1
// million slots.
const CASES = [
  {name: "n500", size: 500, layout: "exact"},
  {name: "n100000-packed", size: 100000, layout: "packed"},
  {name: "n100000-slots", size: 100000, layout: "packed", doubled: true},
];

function options(argv) {
  const o = {
    binary: path.join(REPO, "build/release/protodiag"),
    work: process.env.BENCH_WORK || "/tmp/protodiag-bench",
    chromium: process.env.PROTODIAG_CHROMIUM || "chromium",
    queries: 20, cases: null,
  };
  for (let i = 0; i < argv.length; i++) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (flag === "--binary") o.binary = path.resolve(value);
    else if (flag === "--work") o.work = path.resolve(value);
    else if (flag === "--chromium") o.chromium = value;
    else if (flag === "--queries") o.queries = Number(value);
    else if (flag === "--cases") o.cases = value.split(",");
    else {
      console.error(`search_bench: unknown argument ${flag}\n` +
        "usage: node bench/search_bench.mjs [--binary PATH] [--work DIR] [--chromium PATH] [--queries N] [--cases a,b]\n" +
        "       cases: " + CASES.map((c) => c.name).join(","));
      process.exit(2);
    }
    i++;
  }
  return o;
}

const OPEN = '<script id="data" type="application/json">';

// The page with each box's slot lines followed by those of the box 7,919
// further on; the data block written back with the page's own escapes.
function doubleSlots(html) {
  const text = fs.readFileSync(html, "utf8");
  const start = text.indexOf(OPEN) + OPEN.length;
  const end = text.indexOf("</script>", start);
  const data = JSON.parse(text.slice(start, end));
  const n = data.names.length;
  const more = (list, i) => [list[i], list[(i + 7919) % n]].filter((t) => t !== "").join("\n");
  data.attributes = data.attributes.map((_, i) => more(data.attributes, i));
  data.methods = data.methods.map((_, i) => more(data.methods, i));
  const block = JSON.stringify(data).replace(/</g, "\\u003c").replace(/>/g, "\\u003e").replace(/&/g, "\\u0026")
    .replace(/\u2028/g, "\\u2028").replace(/\u2029/g, "\\u2029");
  const out = html.replace(/\.html$/, "-slots.html");
  fs.writeFileSync(out, text.slice(0, start) + block + text.slice(end));
  const count = (list) => list.reduce((sum, t) => sum + (t === "" ? 0 : t.split("\n").length), 0);
  return {file: out, slots: count(data.attributes) + count(data.methods)};
}

// Records the long tasks from the start (the observer is made before the
// page's own script runs) and when the page becomes ready.
const PROBE = `window.__longTasks = [];
try {
  new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]); })
    .observe({type: "longtask", buffered: true});
} catch (e) { window.__longTasks = null; }
new MutationObserver((_, obs) => {
  if (document.documentElement?.dataset.state === "ready") { window.__readyAt = performance.now(); obs.disconnect(); }
}).observe(document, {attributes: true, subtree: true, attributeFilter: ["data-state"]});`;


async function measurePage(browser, url, o) {
  const {context, page} = await newPage(browser);
  await page.evaluateOnNewDocument(PROBE);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.__readyAt !== undefined, {timeout: 120000, polling: 100});
  // The indexes made once the page is up (where the page makes them).
  const indexes = await page.evaluate(async () => {
    const entry = (name) => performance.getEntriesByName(name).at(-1);
    const measured = (name) => entry(name)?.duration;
    // Until the slot index is made, or, for a page without one, as long as
    // it takes this one's page at 100,000 (the finer bitmaps are made
    // meanwhile, in either).
    const t0 = performance.now();
    const limit = typeof protodiag.findMembers === "function" ? 60000 : 2500;
    while (measured("slot index") === undefined && performance.now() - t0 < limit) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const after = window.__longTasks?.filter(([start]) => start >= window.__readyAt).map(([, d]) => d) ?? [];
    const slices = [entry("name index"), entry("slot index")].map((e) => e?.detail?.longestSlice ?? 0);
    return {names: measured("name index") ?? null, slots: measured("slot index") ?? null,
      slice: entry("slot index") ? Math.max(...slices) : null, longest: after.length ? Math.max(...after) : 0};
  });
  const queries = await page.evaluate((n) => {
    const data = JSON.parse(document.getElementById("data").textContent);
    const count = data.names.length;
    const names = [];
    const slots = [];
    for (let k = 0; k < n; k++) {
      const i = Math.floor((k + 0.5) * count / n);
      names.push(data.names[i].split("\n")[0]);
      const lines = (data.methods[i] + "\n" + data.attributes[i]).split("\n").filter(Boolean);
      const line = lines[k % Math.max(1, lines.length)] || "+none";
      slots.push(line.replace(/^[-+*]/, "").split(/[(:]/)[0]);
    }
    return {names, slots};
  }, o.queries);
  // Each query typed a character at a time into the field: the time of the
  // update each character causes, until the results are laid out.
  const typing = (list) => page.evaluate((words) => {
    const field = document.getElementById("search");
    const results = document.getElementById("results");
    const times = [];
    for (const word of words) {
      for (let k = 1; k <= word.length; k++) {
        field.value = word.slice(0, k);
        const t0 = performance.now();
        field.dispatchEvent(new Event("input", {bubbles: true}));
        void results.offsetHeight;
        times.push(performance.now() - t0);
      }
    }
    field.value = "";
    field.dispatchEvent(new Event("input", {bubbles: true}));
    return times;
  }, list);
  const api = (fn, list) => page.evaluate((f, words) => {
    if (typeof protodiag[f] !== "function") return null;
    return words.map((w) => {
      const t0 = performance.now();
      protodiag[f](w);
      return performance.now() - t0;
    });
  }, fn, list);
  const result = {
    indexes,
    typeNames: await typing(queries.names), typeSlots: await typing(queries.slots),
    find: await api("find", queries.names), findMembers: await api("findMembers", queries.slots),
  };
  result.longWhileTyping = await realTyping(page, [...queries.names.slice(0, 5), ...queries.slots.slice(0, 5)]);
  await context.close();
  if (errors.length) throw new Error(`${url}: ${errors.join("; ")}`);
  return result;
}

// Real key presses into the field (puppeteer's keyboard, 30 ms apart), each
// query then cleared: the long tasks that start meanwhile, [count, longest].
async function realTyping(page, words) {
  const from = await page.evaluate(() => performance.now());
  await page.focus("#search");
  for (const word of words) {
    await page.keyboard.type(word.toLowerCase(), {delay: 30});
    await page.keyboard.press("Escape");
  }
  await new Promise((resolve) => setTimeout(resolve, 200));
  return page.evaluate((t0) => {
    if (window.__longTasks === null) return null;
    const during = window.__longTasks.filter(([start]) => start >= t0).map(([, d]) => d);
    return {count: during.length, longest: during.length ? Math.max(...during) : 0};
  }, from);
}

const ms = (x) => (x === null || x === undefined || Number.isNaN(x) ? "-" : x < 10 ? x.toFixed(2) : x.toFixed(1));
const pair = (xs) => (xs ? `${ms(median(xs))}/${ms(quantile(xs, 0.95))}` : "-");


function report(rows, o) {
  const head = ["case", "slots", "typing names p50/p95 ms", "typing slots p50/p95 ms", "find p50/p95 ms",
    "findMembers p50/p95 ms", "long tasks typing (max ms)", "name index ms", "slot index ms", "longest slice ms",
    "longest task meanwhile ms"];
  printTable(head, rows.map(({c, slots, m}) => [
    c.name, slots.toLocaleString("en-US"), pair(m.typeNames), pair(m.typeSlots), pair(m.find), pair(m.findMembers),
    m.longWhileTyping ? `${m.longWhileTyping.count} (${ms(m.longWhileTyping.longest)})` : "-",
    ms(m.indexes.names), ms(m.indexes.slots), ms(m.indexes.slice), ms(m.indexes.longest),
  ]));
  console.log(`\n${o.queries} names and ${o.queries} slot names spread over the boxes, each typed a character at a ` +
    "time (every prefix an update, timed until the list is laid out); find and findMembers: once each whole query; " +
    "long tasks: real key presses of 10 of the queries, 30 ms apart; indexes: from the page ready until each is made, " +
    "the longest of their slices, and the longest task meanwhile (the finer bitmaps of the whole diagram are made " +
    "then too); viewport 1280x800.");
  console.log("\nTargets:");
  const check = (ok, text) => console.log(`  ${ok ? "ok  " : "MISS"} ${text}`);
  for (const {c, slots, m} of rows) {
    if (c.size !== 100000) continue;
    check(quantile(m.typeNames, 0.95) <= 10, `${c.name}: results for a name p95 ${ms(quantile(m.typeNames, 0.95))} ms <= 10 ms`);
    if (m.findMembers !== null && slots >= 1100000) {
      check(quantile(m.typeSlots, 0.95) <= 30,
        `${c.name} (${slots.toLocaleString("en-US")} slots): results for a member p95 ${ms(quantile(m.typeSlots, 0.95))} ms <= 30 ms`);
    }
    if (m.indexes.slice !== null) {
      check(m.indexes.slice <= 50, `${c.name}: the indexes' longest slice ${ms(m.indexes.slice)} ms <= 50 ms`);
    }
    if (m.longWhileTyping) {
      check(m.longWhileTyping.longest <= 50, `${c.name}: no task over 50 ms while typing (longest ${ms(m.longWhileTyping.longest)} ms)`);
    }
  }
}

async function main() {
  const o = options(process.argv.slice(2));
  const {browser, out} = await startChromium(o, "search");
  const rows = [];
  for (const c of CASES.filter((k) => !o.cases || o.cases.includes(k.name))) {
    const src = generatedTree(o.work, c.size);
    let html = path.join(out, `n${c.size}-${c.layout}.html`);
    console.error(`search_bench: ${c.name}: writing the page`);
    const run = spawnSync(o.binary, [src, html], {env: {...process.env, PROTODIAG_LAYOUT: c.layout}, stdio: "ignore"});
    if (run.status !== 0) throw new Error(`${o.binary} ${src} ${html} exited ${run.status}`);
    let slots = null;
    if (c.doubled) ({file: html, slots} = doubleSlots(html));
    console.error(`search_bench: ${c.name}: the page in Chromium`);
    const m = await measurePage(browser, pathToFileURL(html).href, o);
    if (slots === null) {
      slots = countSlots(html);
    }
    rows.push({c, slots, m});
  }
  await browser.close();
  report(rows, o);
}

function countSlots(html) {
  const text = fs.readFileSync(html, "utf8");
  const start = text.indexOf(OPEN) + OPEN.length;
  const data = JSON.parse(text.slice(start, text.indexOf("</script>", start)));
  const count = (list) => list.reduce((sum, t) => sum + (t === "" ? 0 : t.split("\n").length), 0);
  return count(data.attributes) + count(data.methods);
}

main().catch((e) => {
  console.error(`search_bench: ${e.message}`);
  process.exit(1);
});
