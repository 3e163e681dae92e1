// Runs every tests/browser/*.test.mjs in one browser: node tests/browser/run.mjs
// chromium|firefox. Each file runs under node's test runner in a child process
// of its own, a few at once (PROTODIAG_BROWSER_JOBS, else as many as the CPUs,
// at most four), so that the runner's own concurrency option, which older
// nodes lack, is not needed. A file's report is printed whole when it ends,
// and the last line counts the tests of every file. When the browser or
// puppeteer-core is missing it says why in one line and exits 77, which CTest
// reports as a skipped test.
import {spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {browserEnvironment, BROWSERS, REPO} from "./helper.mjs";

const SKIPPED = 77;
const name = process.argv[2];
if (!BROWSERS[name]) {
  console.error(`usage: node tests/browser/run.mjs ${Object.keys(BROWSERS).join("|")}`);
  process.exit(2);
}
const env = await browserEnvironment(name);
if (env.skip) {
  console.log(`browser tests in ${name} skipped: ${env.skip}`);
  process.exit(SKIPPED);
}

function jobs() {
  const given = Number.parseInt(process.env.PROTODIAG_BROWSER_JOBS ?? "", 10);
  if (given > 0) return given;
  const cpus = os.availableParallelism?.() ?? os.cpus().length;
  return Math.max(1, Math.min(4, cpus));
}

const running = new Set();
// A timeout's SIGTERM ends the files' runners too, and through them their browsers.
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    for (const child of running) child.kill(signal);
    process.exit(128 + os.constants.signals[signal]);
  });
}

// Runs one file; resolves to {file, status, report} once it has ended.
function runFile(file) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ["--test", "--test-reporter=tap", file],
      {stdio: ["ignore", "pipe", "pipe"], env: {...process.env, PROTODIAG_BROWSER: name}});
    running.add(child);
    const report = [];
    child.stdout.on("data", (bytes) => report.push(bytes));
    child.stderr.on("data", (bytes) => report.push(bytes));
    child.on("close", (status, signal) => {
      running.delete(child);
      resolve({file, status: status ?? 128 + os.constants.signals[signal], report: Buffer.concat(report).toString()});
    });
  });
}

// The count that the report's summary line "# NAME N" gives.
function count(report, key) {
  const found = report.match(new RegExp(`^# ${key} (\\d+)$`, "m"));
  return found ? Number(found[1]) : 0;
}

const dir = path.join(REPO, "tests/browser");
const files = fs.readdirSync(dir).filter((f) => f.endsWith(".test.mjs")).sort().map((f) => path.join(dir, f));
const totals = {pass: 0, fail: 0, skipped: 0};
let failedFiles = 0;
let next = 0;
async function worker() {
  while (next < files.length) {
    const {file, status, report} = await runFile(files[next++]);
    process.stdout.write(`# ${path.relative(REPO, file)}\n${report}`);
    for (const key of Object.keys(totals)) totals[key] += count(report, key);
    if (status !== 0) {
      failedFiles++;
      // A file that failed before its tests could (an import, a crash) counts as one failed test.
      if (count(report, "fail") === 0) totals.fail++;
      console.log(`# ${path.relative(REPO, file)} exited ${status}`);
    }
  }
}
await Promise.all(Array.from({length: Math.min(jobs(), files.length)}, worker));
const skipped = totals.skipped ? `, ${totals.skipped} skipped` : "";
console.log(`${name}: ${totals.pass} passed, ${totals.fail} failed${skipped}`);
process.exit(failedFiles === 0 ? 0 : 1);
