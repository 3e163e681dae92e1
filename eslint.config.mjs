// The page's script is ES modules (src/page/app/), checked as modules: every
// name a module uses is its own or imported, every import is used, and the
// local rules of lint/page_modules.mjs check that each import resolves to a
// module of the page exporting what is taken from it, with no cycle, in the
// forms the build reads. The pure modules' unit tests beside them
// (*_test.js) and their helpers (testing/) run under node. The browser tests,
// the page benchmark and the screenshot script run under node as ES modules,
// and the functions they hand to page.evaluate run in the page: both sets of
// globals, and the page's scripting interface.
import path from "node:path";
import {fileURLToPath} from "node:url";
import js from "@eslint/js";
import globals from "globals";
import pageModules from "./lint/page_modules.mjs";

const APP = path.join(path.dirname(fileURLToPath(import.meta.url)), "src/page/app");
const NODE_TESTS = ["src/page/app/**/*_test.js", "src/page/app/testing/**/*.js"];

export default [
  {ignores: ["build/**", "node_modules/**"]},
  js.configs.recommended,
  {
    files: ["src/page/app/**/*.js"],
    ignores: NODE_TESTS,
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: {...globals.browser},
    },
    plugins: {"page-modules": pageModules},
    rules: {
      "page-modules/imports": ["error", {root: APP}],
      "page-modules/exports": "error",
    },
  },
  {
    files: NODE_TESTS,
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: {...globals.node},
    },
  },
  {
    files: ["tests/**/*.mjs", "bench/**/*.mjs", "docs/**/*.mjs", "fuzz/**/*.mjs", "lint/**/*.mjs", "eslint.config.mjs"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: {...globals.node, ...globals.browser, protodiag: "readonly"},
    },
  },
];
