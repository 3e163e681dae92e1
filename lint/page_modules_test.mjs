// The ESLint rules of page_modules.mjs on a small tree of modules: what
// each lets through and what it reports, as the build would refuse it.
//
//   node --test lint/page_modules_test.mjs     (after npm ci)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, describe, it} from "node:test";
import {RuleTester} from "eslint";
import pageModules from "./page_modules.mjs";

RuleTester.describe = describe;
RuleTester.it = it;

// app/values.js exports ANSWER, twice and Box; app/loop_a.js and
// app/loop_b.js import each other; app/values_test.js and
// app/testing/help.js are not modules of the page.
const root = fs.mkdtempSync(path.join(os.tmpdir(), "protodiag-lint-"));
const app = path.join(root, "app");
const files = {
  "values.js": "export const ANSWER = 42;\nexport function twice(x) {\n  return 2 * x;\n}\nexport class Box {}\n" +
    "const own = 1;\n",
  "loop_a.js": "import {B} from \"./loop_b.js\";\nexport const A = B;\n",
  "loop_b.js": "import {A} from \"./loop_a.js\";\nexport const B = A;\n",
  "values_test.js": "export const T = 1;\n",
  "testing/help.js": "export const HELP = 1;\n",
};
for (const [name, text] of Object.entries(files)) {
  fs.mkdirSync(path.dirname(path.join(app, name)), {recursive: true});
  fs.writeFileSync(path.join(app, name), text);
}
after(() => fs.rmSync(root, {recursive: true, force: true}));

const tester = new RuleTester({languageOptions: {ecmaVersion: 2022, sourceType: "module"}});
const filename = path.join(app, "main.js");
const options = [{root: app}];
const shown = (name) => path.relative(process.cwd(), path.join(app, name));

tester.run("imports", pageModules.rules.imports, {
  valid: [
    {code: "import {ANSWER, twice as double} from \"./values.js\";\n", filename, options},
    {code: "import {\n  Box,\n} from \"./values.js\";\n", filename, options},
  ],
  invalid: [
    ["import {NOPE} from \"./values.js\";", `${shown("values.js")} does not export NOPE`],
    ["import {own} from \"./values.js\";", `${shown("values.js")} does not export own`],
    ["import {X} from \"./missing.js\";", `unresolved import: there is no ${shown("missing.js")}`],
    ["import {T} from \"./values_test.js\";", `"./values_test.js": ${shown("values_test.js")} is not a module of the page`],
    ["import {HELP} from \"./testing/help.js\";", `"./testing/help.js": ${shown("testing/help.js")} is not a module of the page`],
    ["import {X} from \"values.js\";", "\"values.js\": a page module imports the page's modules, by a path from its own folder (\"./file.js\")"],
    ["import {X} from \"./values\";", "\"./values\": a page module imports the page's modules, by a path from its own folder (\"./file.js\")"],
    ["import values from \"./values.js\";", "import named bindings only: import {a, b as c} from \"./values.js\""],
    ["import * as values from \"./values.js\";", "import named bindings only: import {a, b as c} from \"./values.js\""],
    ["  import {ANSWER} from \"./values.js\";", "the build reads an import only at the start of a line"],
  ].map(([code, message]) => ({code, filename, options, errors: [{message}]})).concat([{
    code: "import {B} from \"./loop_b.js\";\nexport const A = B;\n",
    filename: path.join(app, "loop_a.js"),
    options,
    errors: [{message: `an import cycle: ${shown("loop_a.js")} -> ${shown("loop_b.js")} -> ${shown("loop_a.js")}`}],
  }]),
});

const plain = "the build reads export const NAME = ..., export function NAME and export class NAME";
tester.run("exports", pageModules.rules.exports, {
  valid: [
    "export const A = 1;",
    "export function f() {}",
    "export class C {}",
  ].map((code) => ({code})),
  invalid: [
    ["export let a = 1;", `${plain}: one const a statement, never reassigned`],
    ["export const a = 1, b = 2;", `${plain}: one const a statement, never reassigned`],
    ["export const {a} = {a: 1};", `${plain}: one const a statement, never reassigned`],
    ["export async function f() {}", plain],
    ["export function* g() {}", plain],
    ["export default 1;", plain],
    ["const a = 1;\nexport {a};", plain],
    ["export * from \"./values.js\";", plain],
    ["  export const a = 1;", "the build reads an export only at the start of a line"],
  ].map(([code, message]) => ({code, errors: [{message}]})),
});
