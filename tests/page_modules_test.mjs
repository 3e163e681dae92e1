// How the build joins the page's modules (cmake/page_modules.cmake, run by
// cmake/embed_page.cmake) on small trees of modules: the joined script runs
// each module once, after the modules it imports, binds the imports, and
// keeps every other name of a module its own; a tree the build cannot join
// fails it with a message naming the files.
//
//   node --test tests/page_modules_test.mjs     (PROTODIAG_CMAKE: the cmake to run)
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import vm from "node:vm";
import {test} from "node:test";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const CMAKE = process.env.PROTODIAG_CMAKE || "cmake";
const MARKUP = "<style>@STYLE@</style><meta content=\"@STYLE_HASH@ @SCRIPT_HASH@\"><script>@SCRIPT@</script>@DATA@";

// Writes the modules (and page.html, page.css) into a new directory and
// runs the build's embedding on them: {status, stderr, script}.
function join(files, {main = "main.js", css = "p {}"} = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "protodiag-modules-"));
  try {
    for (const [name, text] of Object.entries({"page.html": MARKUP, "page.css": css, ...files})) {
      fs.mkdirSync(path.dirname(path.join(dir, name)), {recursive: true});
      fs.writeFileSync(path.join(dir, name), text);
    }
    const script = path.join(dir, "out/script.js");
    const run = spawnSync(CMAKE, [`-DPAGE_DIR=${dir}`, `-DPAGE_MAIN=${main}`, `-DNAMES_BASE=${dir}`,
      `-DOUTPUT=${path.join(dir, "out/page_assets.cc")}`, `-DSCRIPT_OUTPUT=${script}`,
      "-P", path.join(ROOT, "cmake/embed_page.cmake")], {encoding: "utf8"});
    if (run.error) throw run.error;
    return {status: run.status, stderr: run.stderr, script: run.status === 0 ? fs.readFileSync(script, "utf8") : null};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Each module notes in `ran` that it ran; main.js puts what it was given
// on the global object.
const TREE = {
  "values.js": "// The first module.\nglobalThis.ran.push(\"values\");\nexport const ANSWER = 42;\n" +
    "const hidden = \"values' own\";\nexport function twice(x) {\n  return 2 * x;\n}\nexport class Box {\n" +
    "  get hidden() {\n    return hidden;\n  }\n}\n",
  "words.js": "import {\n  ANSWER,\n  twice as double,\n} from \"./values.js\";\n\nglobalThis.ran.push(\"words\");\n" +
    "const hidden = \"words' own\";\nexport const SAID = `${double(ANSWER)} ${hidden}`;\n",
  "deep/more.js": "import {Box} from \"../values.js\";\nglobalThis.ran.push(\"deep/more\");\n" +
    "export const BOXED = new Box().hidden;\n",
  "main.js": "import {SAID} from \"./words.js\";\nimport {BOXED} from \"./deep/more.js\";\n" +
    "import {ANSWER} from \"./values.js\";\nglobalThis.ran.push(\"main\");\nconst hidden = 1;\n" +
    "globalThis.result = {SAID, BOXED, ANSWER, hidden};\n",
  "values_test.js": "import {nothing} from \"./absent.js\";\n", // node's, never joined
  "testing/helper.js": "export const HELP = 1;\n",
};

test("the joined script runs each module once, after what it imports, with its imports bound and its names its own", () => {
  const {status, stderr, script} = join(TREE);
  assert.equal(status, 0, stderr);
  const sandbox = {ran: []};
  vm.runInNewContext(script, sandbox);
  assert.deepEqual(sandbox.ran, ["values", "words", "deep/more", "main"]);
  // (the result is the other realm's object: read as plain data)
  assert.deepEqual(JSON.parse(JSON.stringify(sandbox.result)), {SAID: "84 words' own", BOXED: "values' own", ANSWER: 42, hidden: 1});
  assert.deepEqual(Object.keys(sandbox).sort(), ["ran", "result"], "the script adds nothing else to the global object");
  assert.match(script, /^\/\/ The page's script/);
  assert.ok(script.includes("\n// deep/more.js\n"), "each module is named where it begins");
});

test("a tree the build cannot join fails it, the message naming the files", () => {
  const main = (text) => ({...TREE, "main.js": text});
  const table = [
    ["a cycle", {...TREE, "values.js": "import {SAID} from \"./words.js\";\nexport const ANSWER = SAID;\n" +
      "export function twice() {}\nexport class Box {}\n"},
    "the page's modules import each other in a cycle: words.js -> values.js -> words.js"],
    ["a module importing itself", {...TREE, "words.js": "import {SAID} from \"./words.js\";\nexport const X = SAID;\n"},
      "the page's modules import each other in a cycle: words.js -> words.js"],
    ["a file that does not exist", main("import {X} from \"./nope.js\";\n"), "main.js imports \"./nope.js\": there is no nope.js"],
    ["a test helper", main("import {HELP} from \"./testing/helper.js\";\n"),
      "main.js imports \"./testing/helper.js\": testing/helper.js is not a module of the page"],
    ["a file outside the modules", main("import {X} from \"../elsewhere.js\";\n"),
      "main.js imports \"../elsewhere.js\": there is no ../elsewhere.js"],
    ["a package", main("import {X} from \"values.js\";\n"), "main.js imports \"values.js\": a module imports the page's modules only"],
    ["a name the module does not export", main("import {ANSWER, hidden} from \"./values.js\";\n"),
      "main.js imports hidden from values.js, which does not export it"],
    ["a module nothing imports", {...TREE, "stray.js": "export const X = 1;\n"},
      "stray.js is a module no module of the page imports (from main.js)"],
    ["no main module", TREE, "the page's main module start.js is not in", {main: "start.js"}],
    ["a default import", main("import values from \"./values.js\";\n"), "main.js: an import the build cannot read"],
    ["a namespace import", main("import * as values from \"./values.js\";\n"), "main.js: an import the build cannot read"],
    ["an import without its semicolon", main("import {ANSWER} from \"./values.js\"\n"), "main.js: an import the build cannot read"],
    ["an indented import", main("  import {ANSWER} from \"./values.js\";\n"), "main.js: an import the build cannot read"],
    ["a name the build cannot read", main("import {ANSWER as 2x} from \"./values.js\";\n"),
      "main.js imports \"ANSWER as 2x\" from \"./values.js\""],
    ["export let", main("export let x = 1;\n"), "main.js: an export the build cannot read"],
    ["export default", main("export default 1;\n"), "main.js: an export the build cannot read"],
    ["an export list", main("const x = 1;\nexport {x};\n"), "main.js: an export the build cannot read"],
    ["an async function", main("export async function f() {}\n"), "main.js: an export the build cannot read"],
    ["an end tag in a module", main("const s = \"</SCRIPT>\";\n"), "main.js holds \"</script\""],
    ["an end tag in the style", TREE, "page.css holds \"</style\"", {css: "p::after { content: \"</style>\" }"}],
  ];
  for (const [what, files, message, options] of table) {
    const {status, stderr} = join(files, options);
    assert.notEqual(status, 0, what);
    // CMake folds long messages; the message is read unfolded.
    const said = stderr.replace(/\s+/g, " ");
    assert.ok(said.includes(message), `${what}: ${said}`);
  }
});
