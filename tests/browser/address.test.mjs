// The address holds the focus, the mode, the direction and the depths: a
// page opened at an address the page gave shows the same state, hostile
// names included; #NAME keeps its meaning; any other address opens the page
// as if it had none, with no error.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === "string" ? Buffer.from(p, "latin1") : Buffer.from(p))));
const utf8 = (s) => Buffer.from(s, "utf8");

// Header names as written (the parser upper-cases them): the characters an
// address gives a meaning to, markup, escapes, UTF-8, lone Latin-1 bytes, a
// name that reads like a mode, and the empty name.
const HOSTILE = [
  bytes("zz_amp&up=3&show=x"),
  bytes("zz_hash#family=zz%41?q"),
  bytes("family=zz"),
  bytes("zz1</script><script>pwned=1</script>"),
  bytes("zz_caf", utf8("\u00e9\u2028"), "x"),
  bytes("zz_latin", [0xe9, 0xff, 0x80]),
  bytes("diagram"),
  bytes(""),
];

function tree() {
  const files = {"root.li": "Section Header\n  + name := zz_root;\n"};
  HOSTILE.forEach((name, i) => {
    files[`n/n${i}.li`] = bytes("Section Header\n  + name := ", name, ";\n",
      "Section Inherit\n  - parent:ZZ_ROOT := ZZ_ROOT;\n");
    if (name.length === 0) return; // the empty name: no child can name it
    files[`c/c${i}.li`] = bytes("Section Header\n  + name := zz_child", String(i), ";\n",
      "Section Inherit\n  - parent:", name, " := x;\n");
  });
  return files;
}

let browser;
let url;
let names;
const suite = await h.browserSuite(async (launched, work) => {
  browser = launched;
  ({url} = h.drawTree(work, "tree", tree()));
  // The names as the page has them, in the order of HOSTILE.
  names = (await h.pageData(browser, url)).names.filter((n) => !n.startsWith("ZZ_ROOT") && !n.startsWith("ZZ_CHILD"));
});
if (!suite.skip) {
  const state = (page) => page.evaluate(() => {
    const s = protodiag.state();
    return {...s, up: String(s.up), down: String(s.down), shown: protodiag.shown()};
  });

  // Ways to reach a state, each from a fresh page at a prototype n (the
  // index into the page's names of HOSTILE).
  const SETTINGS = [
    // select("") clears the selection: the empty name is selected through its family view below.
    {what: "selected in the diagram", go: (page, n) => page.evaluate((x) => protodiag.select(x), n), named: true},
    {what: "selected in the diagram after its family view", go: async (page, n) => {
      await page.evaluate((x) => protodiag.family(x), n);
      await page.keyboard.press("f");
    }},
    {what: "its family view", go: (page, n) => page.evaluate((x) => protodiag.family(x), n)},
    {what: "its ancestors, two levels", go: async (page, n) => {
      await page.evaluate((x) => protodiag.family(x, {up: 2}), n);
      await page.keyboard.press("a");
    }},
    {what: "its descendants, every level", go: async (page, n) => {
      await page.evaluate((x) => protodiag.family(x, {down: Infinity}), n);
      await page.keyboard.press("d");
    }},
    {what: "the diagram after its family view, depths 0 and 3", go: async (page, n) => {
      await page.evaluate((x) => protodiag.family(x, {up: 0, down: 3}), n);
      await page.keyboard.press("f");
    }},
  ];

  test("an address the page gave opens the same state, for every setting and every hostile name", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    const cases = [];
    assert.equal(names.length, HOSTILE.length, `one box a hostile name: ${JSON.stringify(names)}`);
    try {
      for (let k = 0; k < names.length; k++) {
        for (const setting of SETTINGS) {
          if (setting.named && names[k] === "") continue;
          await page.goto(url);
          await setting.go(page, names[k]);
          cases.push({name: names[k], what: setting.what, href: await page.evaluate(() => location.href),
            state: await state(page)});
        }
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
    for (const c of cases) {
      assert.equal(c.state.selected, c.name, `${c.what}: ${JSON.stringify(c.name)} selected`);
      const opened = await h.openPage(browser, c.href);
      try {
        assert.deepEqual(await state(opened.page), c.state, `${c.what}, ${JSON.stringify(c.name)} at ${c.href}`);
        assert.equal(await opened.page.evaluate(() => typeof window.pwned), "undefined");
        assert.deepEqual(opened.seen.errors, []);
      } finally {
        await opened.context.close();
      }
    }
  });

  // Addresses that follow no form, or name nothing: the page as if it had
  // none. (#family= names the empty name, which this tree has.)
  const OTHERS = ["#", "#family=NO_SUCH", "#family", "#family&up=2", "#up=2", "#diagram=ZZ_ROOT&up=-1",
    "#diagram=ZZ_ROOT&up=2&up=3", "#family=ZZ_ROOT&show=sideways", "#family=ZZ_ROOT&down=1e3", "#family=ZZ_ROOT&=",
    "#family=%E0%A4%A", "#%E0%A4%A", "#family=ZZ_ROOT&bogus=1", "#NO_SUCH_PROTOTYPE", "#a=b=c",
    "#family=ZZ_ROOT&up=1234567890123"];

  test("any other address opens the page as if it had none, with no error", async () => {
    for (const address of OTHERS) {
      const {context, page, seen} = await h.openPage(browser, url + address);
      try {
        assert.deepEqual(await state(page), {mode: "diagram", selected: null, up: "Infinity", down: "1", folder: null, filter: null,
          shown: null}, address);
        assert.deepEqual(seen.errors, [], address);
      } finally {
        await context.close();
      }
    }
  });

  test("#NAME keeps its meaning: the name selected in the diagram, also a name that reads like a field", async () => {
    for (const name of ["ZZ_ROOT", "DIAGRAM", "FAMILY=ZZ"]) {
      const {context, page} = await h.openPage(browser, `${url}#${encodeURIComponent(name)}`);
      try {
        assert.deepEqual(await state(page), {mode: "diagram", selected: name, up: "Infinity", down: "1", folder: null, filter: null,
          shown: null});
      } finally {
        await context.close();
      }
    }
  });
}
