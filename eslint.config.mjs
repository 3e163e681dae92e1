// The page's script runs in the browser as a classic script (it is inlined in
// the page, not loaded as a module): the build joins the files of
// src/page/script/ in one strict function. Each file is checked on its own, a
// /* global */ comment naming what it takes from the others; the top-level
// names it leaves for the others are not "unused" (locals still are). The
// browser tests, the page benchmark and the screenshot script run under node
// as ES modules, and the functions they hand to page.evaluate run in the page:
// both sets of globals, and the page's scripting interface.
import js from "@eslint/js";
import globals from "globals";

export default [
  {ignores: ["build/**", "node_modules/**"]},
  js.configs.recommended,
  {
    files: ["src/page/script/**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "script",
      parserOptions: {ecmaFeatures: {impliedStrict: true}},
      globals: {...globals.browser},
    },
    rules: {
      "no-unused-vars": ["error", {vars: "local"}],
    },
  },
  {
    files: ["tests/browser/**/*.mjs", "bench/**/*.mjs", "docs/**/*.mjs", "fuzz/**/*.mjs", "eslint.config.mjs"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: {...globals.node, ...globals.browser, protodiag: "readonly"},
    },
  },
];
