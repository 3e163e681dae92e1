// What the benchmarks of the page in a browser share: the generated trees
// (those of bench/run.sh: same cache, same seed), the browser they start,
// quantiles, and the tables they print.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";
import {browserEnvironment, launch} from "../tests/browser/helper.mjs";

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

// The src/ directory of the generated tree of that many prototypes
// (bench/suite.py makes it in work the first time).
export function generatedTree(work, size) {
  const run = spawnSync("python3", [path.join(REPO, "bench/suite.py"), "--work", work, "--tree", "normal", String(size)],
    {encoding: "utf8", stdio: ["ignore", "pipe", "inherit"]});
  if (run.status !== 0) throw new Error(`bench/suite.py --tree normal ${size} failed`);
  return path.join(run.stdout.trim(), "src");
}

export function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))];
}

export const median = (xs) => quantile(xs, 0.5);

// Milliseconds with two decimals below 10, one above.
export const ms = (x) => (x < 10 ? x.toFixed(2) : x.toFixed(1));

// A Markdown table, the first column left, the others right.
export function printTable(head, table) {
  const widths = head.map((h, i) => Math.max(h.length, ...table.map((r) => r[i].length)));
  const line = (r) => "| " + r.map((v, i) => (i ? v.padStart(widths[i]) : v.padEnd(widths[i]))).join(" | ") + " |";
  console.log(line(head));
  console.log("|" + widths.map((w, i) => (i ? "-".repeat(w + 1) + ":" : "-".repeat(w + 2))).join("|") + "|");
  for (const r of table) console.log(line(r));
}

// Chromium started for a benchmark run with options o ({binary, chromium,
// work}), and the folder under o.work where it writes its pages; throws
// when the binary or the browser is missing.
export async function startChromium(o, folder) {
  if (!fs.existsSync(o.binary)) throw new Error(`no protodiag at ${o.binary} (build it, or pass --binary)`);
  process.env.PROTODIAG_CHROMIUM = o.chromium;
  const env = await browserEnvironment("chromium");
  if (env.skip) throw new Error(env.skip);
  const browser = await launch(env);
  const out = path.join(o.work, folder);
  fs.mkdirSync(out, {recursive: true});
  return {browser, out};
}
