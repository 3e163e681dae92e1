// ESLint rules for the page's modules (src/page/app/): the imports and
// exports that the build reads (cmake/page_modules.cmake), checked while
// editing. "imports": each import names, by a relative path ending in .js, a
// module of the page that exists and exports every name taken from it, and
// no chain of imports leads back to the module; "exports": each export is an
// export const of one name, an export function or an export class. Both
// want their statement at the start of a line, as the build reads it.
//
// Option of "imports": {root}, the folder of the page's modules; its
// *_test.js files and testing/ are not modules of the page.
import fs from "node:fs";
import path from "node:path";
import * as espree from "espree";

const PARSE = {ecmaVersion: "latest", sourceType: "module"};

// What a module file imports and exports, as its text says: {imports:
// [{from, names}], exports: Set}, or null when it does not parse (it is then
// reported when it is linted itself). Kept by path and time of change.
const read = new Map();
function moduleFacts(file) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch {
    return null;
  }
  const known = read.get(file);
  if (known && known.mtime === stat.mtimeMs) return known.facts;
  let facts = null;
  try {
    const ast = espree.parse(fs.readFileSync(file, "utf8"), PARSE);
    facts = {imports: [], exports: new Set()};
    for (const node of ast.body) {
      if (node.type === "ImportDeclaration") {
        facts.imports.push({from: resolve(file, node.source.value), names: node.specifiers});
      } else if (node.type === "ExportNamedDeclaration" && node.declaration) {
        for (const name of declaredNames(node.declaration)) facts.exports.add(name);
      }
    }
  } catch {
    facts = null;
  }
  read.set(file, {mtime: stat.mtimeMs, facts});
  return facts;
}

function declaredNames(declaration) {
  if (declaration.type === "VariableDeclaration") {
    return declaration.declarations.filter((d) => d.id.type === "Identifier").map((d) => d.id.name);
  }
  return declaration.id ? [declaration.id.name] : [];
}

function resolve(file, specifier) {
  return /^\.\.?\//.test(specifier) ? path.resolve(path.dirname(file), specifier) : null;
}

function isPageModule(file, root) {
  const rel = path.relative(path.resolve(root), file);
  if (rel.startsWith("..") || path.isAbsolute(rel)) return false;
  return rel.endsWith(".js") && !rel.endsWith("_test.js") && !rel.startsWith(`testing${path.sep}`);
}

// The chain of modules from `from` back to `file`, depth first with an
// explicit stack, or null.
function cycleBack(file, from) {
  const seen = new Set([from]);
  const stack = [[from]];
  while (stack.length > 0) {
    const chain = stack.pop();
    const facts = moduleFacts(chain[chain.length - 1]);
    if (facts === null) continue;
    for (const {from: next} of facts.imports) {
      if (next === file) return [...chain, next];
      if (next === null || seen.has(next)) continue;
      seen.add(next);
      stack.push([...chain, next]);
    }
  }
  return null;
}

const imports = {
  meta: {
    type: "problem",
    schema: [{type: "object", properties: {root: {type: "string"}}, required: ["root"], additionalProperties: false}],
    docs: {description: "imports the page's build can bind"},
  },
  create(context) {
    const {root} = context.options[0];
    const file = context.filename;
    const shown = (f) => path.relative(process.cwd(), f);
    return {
      ImportDeclaration(node) {
        const report = (message) => context.report({node, message});
        if (node.loc.start.column !== 0) report("the build reads an import only at the start of a line");
        const specifier = node.source.value;
        if (node.specifiers.length === 0 || node.specifiers.some((s) => s.type !== "ImportSpecifier" ||
            s.imported.type !== "Identifier")) {
          report(`import named bindings only: import {a, b as c} from "${specifier}"`);
          return;
        }
        const target = resolve(file, specifier);
        if (target === null || !specifier.endsWith(".js")) {
          report(`"${specifier}": a page module imports the page's modules, by a path from its own folder ("./file.js")`);
          return;
        }
        if (!isPageModule(target, root)) {
          report(`"${specifier}": ${shown(target)} is not a module of the page`);
          return;
        }
        const facts = moduleFacts(target);
        if (facts === null) {
          if (!fs.existsSync(target)) report(`unresolved import: there is no ${shown(target)}`);
          return;
        }
        for (const s of node.specifiers) {
          if (!facts.exports.has(s.imported.name)) report(`${shown(target)} does not export ${s.imported.name}`);
        }
        const cycle = cycleBack(file, target);
        if (cycle !== null) report(`an import cycle: ${[file, ...cycle].map(shown).join(" -> ")}`);
      },
    };
  },
};

const exportsRule = {
  meta: {type: "problem", schema: [], docs: {description: "exports the page's build can bind"}},
  create(context) {
    const plain = "the build reads export const NAME = ..., export function NAME and export class NAME";
    const check = (node) => {
      const report = (message) => context.report({node, message});
      const d = node.declaration;
      if (node.type !== "ExportNamedDeclaration" || !d) {
        report(plain);
        return;
      }
      if (node.loc.start.column !== 0) report("the build reads an export only at the start of a line");
      if (d.type === "VariableDeclaration" && (d.kind !== "const" || d.declarations.length !== 1 ||
          d.declarations[0].id.type !== "Identifier")) {
        report(`${plain}: one const a statement, never reassigned`);
      } else if (d.type === "FunctionDeclaration" && (d.async || d.generator)) {
        report(plain);
      }
    };
    return {ExportNamedDeclaration: check, ExportDefaultDeclaration: check, ExportAllDeclaration: check};
  },
};

export default {meta: {name: "page-modules"}, rules: {imports, exports: exportsRule}};
