// The page's script runs in the browser as a classic script (it is inlined in
// the page, not loaded as a module). The browser tests, the page benchmark and
// the screenshot script run under node as ES modules, and the functions they
// hand to page.evaluate run in the page: both sets of globals, and the page's
// scripting interface.
import js from "@eslint/js";
import globals from "globals";

export default [
  {ignores: ["build/**", "node_modules/**"]},
  js.configs.recommended,
  {
    files: ["src/page/page.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "script",
      globals: {...globals.browser},
    },
  },
  {
    files: ["tests/browser/**/*.mjs", "bench/**/*.mjs", "docs/**/*.mjs", "eslint.config.mjs"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "module",
      globals: {...globals.node, ...globals.browser, protodiag: "readonly"},
    },
  },
];
