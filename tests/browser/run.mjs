// Runs every tests/browser/*.test.mjs in one browser, under node's test
// runner: node tests/browser/run.mjs chromium|firefox. When the browser or
// puppeteer-core is missing it says why in one line and exits 77, which CTest
// reports as a skipped test.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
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
const dir = path.join(REPO, "tests/browser");
const files = fs.readdirSync(dir).filter((f) => f.endsWith(".test.mjs")).sort().map((f) => path.join(dir, f));
const run = spawnSync(process.execPath, ["--test", "--test-concurrency=4", ...files],
  {stdio: "inherit", env: {...process.env, PROTODIAG_BROWSER: name}});
process.exit(run.status ?? 1);
