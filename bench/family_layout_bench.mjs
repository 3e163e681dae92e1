#!/usr/bin/env node
// The family view's drawing against dot's on the same boxes and links, in
// node: for every family of a page (each prototype the focus, every level
// up, one and two levels down; full boxes, bundles closed), the links that
// pass over a box that is not one of their ends and the crossings of links,
// for the family layout (src/page/app/family_layout.js), for an earlier one
// (--before FILE: a family_layout.js whose links ran straight from the
// child's top to the parent's bottom, as the page drew them), and for dot
// (graphviz, rankdir=BT, the boxes at their sizes, one child-to-parent edge
// a link), each link counted as the polyline through its points (dot's:
// through its spline's control points). Also the layout's time a family.
//
//   node bench/family_layout_bench.mjs PAGE.html [--before FILE] [--sample N] [--dot PATH]
//
// PAGE.html: a page protodiag wrote; --sample N: N families spread over
// the prototypes (and the N/10 largest) instead of all of them.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {Diagram} from "../src/page/app/diagram.js";
import {layoutFamily} from "../src/page/app/family_layout.js";
import {throughBox} from "../src/page/app/testing/through_box.js";

function options(argv) {
  const o = {page: null, before: null, sample: 0, dot: "dot"};
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--before") o.before = path.resolve(argv[++i]);
    else if (argv[i] === "--sample") o.sample = Number(argv[++i]);
    else if (argv[i] === "--dot") o.dot = argv[++i];
    else if (!o.page && !argv[i].startsWith("--")) o.page = argv[i];
    else {
      console.error("usage: node bench/family_layout_bench.mjs PAGE.html [--before FILE] [--sample N] [--dot PATH]");
      process.exit(2);
    }
  }
  if (!o.page) {
    console.error("family_layout_bench: no page given");
    process.exit(2);
  }
  return o;
}

function readPage(file) {
  const html = fs.readFileSync(file, "utf8");
  const at = html.indexOf('<script id="data" type="application/json">');
  const end = html.indexOf("</script>", at);
  return new Diagram(JSON.parse(html.slice(html.indexOf(">", at) + 1, end)));
}

function graphOf(d) {
  return {
    parents: (i) => d.arrowParent.subarray(d.firstArrow[i], d.firstArrow[i + 1]),
    children: (i) => d.children.subarray(d.firstChild[i], d.firstChild[i + 1]),
    size: (i) => ({w: d.w[i], h: d.h[i]}),
  };
}

const label = (count) => ({w: 7 * String(count).length + 60, h: 30});

function layoutOptions(down) {
  return {up: Infinity, down, rowWidth: (1280 - 344 - 60) / 0.75, bundleAt: 24, expanded: new Set(),
    bundleSize: label, headingSize: label};
}

// The links of the earlier layout as the page drew them: straight from the
// child's top to the parent's bottom, a cycle's between the right sides.
function straightLinks(result) {
  const it = result.items;
  return result.links.map((l) => {
    const c = it[l.child];
    const p = it[l.parent];
    if (l.child === l.parent) return {...l, points: []};
    const points = l.cycle ? [[c.x + c.w, c.y + c.h / 2], [p.x + p.w, p.y + p.h / 2]]
      : [[c.x + c.w / 2, c.y], [p.x + p.w / 2, p.y + p.h]];
    return {...l, points};
  });
}

// Whether segments a-b and c-d cross properly (touching ends and lines
// along one another do not count).
function cross(a, b, c, d) {
  const side = (p, q, r) => Math.sign((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]));
  const d1 = side(a, b, c);
  const d2 = side(a, b, d);
  const d3 = side(c, d, a);
  const d4 = side(c, d, b);
  return d1 * d2 < 0 && d3 * d4 < 0;
}

// boxes: [{x, y, w, h}]; links: [{child, parent, points}] (indices into
// boxes). Returns {under, crossings}: links passing over a box not theirs,
// pairs of segments of different links that cross.
function measure(boxes, links) {
  const segs = [];
  links.forEach((l, k) => {
    for (let j = 0; j + 1 < l.points.length; j++) segs.push({k, a: l.points[j], b: l.points[j + 1]});
  });
  let under = 0;
  for (const l of links) {
    const hit = boxes.some((r, i) => i !== l.child && i !== l.parent &&
      l.points.some((p, j) => j + 1 < l.points.length && throughBox(p, l.points[j + 1], r, 1)));
    if (hit) under++;
  }
  // Crossings: segments sorted by their left end, each against those that
  // start before it ends.
  const box = segs.map((s) => ({...s, x0: Math.min(s.a[0], s.b[0]), x1: Math.max(s.a[0], s.b[0]),
    y0: Math.min(s.a[1], s.b[1]), y1: Math.max(s.a[1], s.b[1])})).sort((p, q) => p.x0 - q.x0);
  let crossings = 0;
  for (let i = 0; i < box.length; i++) {
    for (let j = i + 1; j < box.length && box[j].x0 <= box[i].x1; j++) {
      const s = box[i];
      const t = box[j];
      if (s.k === t.k || t.y0 > s.y1 || s.y0 > t.y1) continue;
      if (cross(s.a, s.b, t.a, t.b)) crossings++;
    }
  }
  return {under, crossings};
}

// dot's drawings of many families in one run: -Tplain, positions in
// inches from the bottom left, turned into pixels from the top left.
function dotDrawings(families, dot) {
  const text = families.map((f, n) => {
    const lines = [`digraph g${n} {`, "rankdir=BT; nodesep=0.28; ranksep=0.9;",
      "node [shape=box, fixedsize=true, label=\"\"];"];
    f.boxes.forEach((b, i) => lines.push(`n${i} [width=${(b.w / 72).toFixed(4)}, height=${(b.h / 72).toFixed(4)}];`));
    for (const l of f.links) if (l.child !== l.parent) lines.push(`n${l.child} -> n${l.parent};`);
    lines.push("}");
    return lines.join("\n");
  }).join("\n");
  const run = spawnSync(dot, ["-Tplain"], {input: text, encoding: "utf8", maxBuffer: 1 << 30});
  if (run.status !== 0) throw new Error(`dot failed: ${run.stderr}`);
  const out = [];
  let cur = null;
  for (const line of run.stdout.split("\n")) {
    const w = line.split(" ");
    if (w[0] === "graph") cur = {height: Number(w[3]), boxes: new Map(), links: []};
    else if (w[0] === "node") {
      const [x, y, bw, bh] = w.slice(2, 6).map(Number);
      cur.boxes.set(Number(w[1].slice(1)), {x: (x - bw / 2) * 72, y: (cur.height - y - bh / 2) * 72, w: bw * 72, h: bh * 72});
    } else if (w[0] === "edge") {
      const n = Number(w[3]);
      const points = [];
      for (let k = 0; k < n; k++) points.push([Number(w[4 + 2 * k]) * 72, (cur.height - Number(w[5 + 2 * k])) * 72]);
      cur.links.push({child: Number(w[1].slice(1)), parent: Number(w[2].slice(1)), points});
    } else if (w[0] === "stop") out.push(cur);
  }
  return out.map((g) => ({boxes: [...g.boxes.keys()].sort((a, b) => a - b).map((k) => g.boxes.get(k)), links: g.links}));
}

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))] ?? 0;
};

async function main() {
  const o = options(process.argv.slice(2));
  const d = readPage(o.page);
  const graph = graphOf(d);
  const before = o.before ? await import(pathToFileURL(o.before).href) : null;
  let foci = Array.from({length: d.count}, (_, i) => i);
  if (o.sample > 0 && o.sample < d.count) {
    const bySize = [...foci].sort((a, b) => (d.firstChild[b + 1] - d.firstChild[b]) - (d.firstChild[a + 1] - d.firstChild[a]));
    const chosen = new Set(bySize.slice(0, Math.ceil(o.sample / 10)));
    for (let k = 0; chosen.size < o.sample; k++) chosen.add(Math.floor((k * d.count) / o.sample) % d.count);
    foci = [...chosen];
  }
  for (const down of [1, 2]) {
    const row = {families: 0, links: 0, underAfter: 0, underBefore: 0, underDot: 0, crossAfter: 0, crossBefore: 0, crossDot: 0,
      familiesUnderBefore: 0, times: [], worst: null};
    const batch = [];
    const flush = () => {
      for (const [k, g] of dotDrawings(batch, o.dot).entries()) {
        const m = measure(g.boxes, g.links);
        row.underDot += m.under;
        row.crossDot += m.crossings;
        batch[k].dot = m.crossings;
        if (row.worst === null || batch[k].after - batch[k].dot > row.worst.after - row.worst.dot) row.worst = batch[k];
      }
      batch.length = 0;
    };
    for (const focus of foci) {
      const t0 = performance.now();
      const result = layoutFamily(graph, focus, layoutOptions(down));
      row.times.push(performance.now() - t0);
      if (result.links.length === 0) continue;
      const boxes = result.items;
      const after = measure(boxes, result.links);
      row.families++;
      row.links += result.links.length;
      row.underAfter += after.under;
      row.crossAfter += after.crossings;
      if (before) {
        const old = before.layoutFamily(graph, focus, layoutOptions(down));
        const m = measure(old.items, straightLinks(old));
        row.underBefore += m.under;
        row.crossBefore += m.crossings;
        if (m.under > 0) row.familiesUnderBefore++;
      }
      batch.push({name: d.names[focus], boxes: boxes.map((b) => ({w: b.w, h: b.h})), links: result.links,
        after: after.crossings, size: boxes.length});
      if (batch.length >= 200) flush();
    }
    flush();
    const ms = (x) => x.toFixed(2);
    console.log(`${path.basename(o.page)} down ${down}: ${row.families} families with links (of ${foci.length}), ${row.links} links; ` +
      `links under a box: ${before ? `before ${row.underBefore} (in ${row.familiesUnderBefore} families), ` : ""}after ${row.underAfter}, dot ${row.underDot}; ` +
      `crossings: ${before ? `before ${row.crossBefore}, ` : ""}after ${row.crossAfter}, dot ${row.crossDot}; ` +
      `layout p50/p95/max ${ms(quantile(row.times, 0.5))}/${ms(quantile(row.times, 0.95))}/${ms(Math.max(...row.times))} ms` +
      (row.worst ? `; most above dot: ${row.worst.name} (${row.worst.size} boxes) ${row.worst.after} vs ${row.worst.dot}` : ""));
  }
}

main().catch((e) => {
  console.error(`family_layout_bench: ${e.message}`);
  process.exit(1);
});
