// The contrast of the page's colours, in both palettes: every text at
// 4.5:1 or more on each ground it is shown on, every line and head at 3:1
// or more on the background and on the paper it crosses, on the canvas
// (colours.js) and in the page's panels (the custom properties of
// page.css). The figures are reported as the test's diagnostics.
import assert from "node:assert/strict";
import fs from "node:fs";
import {test} from "node:test";
import {DARK, LIGHT} from "./colours.js";
import {contrast} from "./testing/contrast.js";

const TEXT = 4.5;
const GRAPHIC = 3;

// [what, foreground, ground, least ratio] for a canvas palette.
function canvasPairs(c) {
  return [
    ["text", c.ink, c.paper, TEXT],
    ["dimmed text", c.dimText, c.paper, TEXT],
    ["frames, arrows, heads", c.ink, c.background, GRAPHIC],
    ["dimmed frames, arrows, heads", c.dimInk, c.background, GRAPHIC],
    ["dimmed arrows over a box", c.dimInk, c.paper, GRAPHIC],
    ["family's arrows and heads", c.familyArrow, c.background, GRAPHIC],
    ["family's arrows over a box", c.familyArrow, c.paper, GRAPHIC],
    ["links closing a cycle", c.cycleArrow, c.background, GRAPHIC],
    ["links closing a cycle over a box", c.cycleArrow, c.paper, GRAPHIC],
    ["the selection's outline", c.selected, c.background, GRAPHIC],
    ["the family's frames on a far view", c.familyBox, c.background, GRAPHIC],
    ["the filters' marks beside a link", c.markInk, c.background, TEXT],
    ["the filters' marks in a box", c.markInk, c.paper, TEXT],
  ];
}

// The custom properties of page.css: the light ones (:root), with the dark
// ones (:root[data-theme="dark"]) over them.
function cssColours() {
  const css = fs.readFileSync(new URL("./page.css", import.meta.url), "utf8");
  const block = (selector) => {
    const at = css.indexOf(selector + " {");
    assert.ok(at >= 0, `page.css has a ${selector} block`);
    const body = css.slice(at, css.indexOf("}", at));
    return Object.fromEntries([...body.matchAll(/--([a-z-]+):\s*(#[0-9a-fA-F]{3,6});/g)].map((m) => [m[1], m[2]]));
  };
  const light = block(":root");
  return {light, dark: {...light, ...block(':root[data-theme="dark"]')}};
}

function panelPairs(v) {
  const pairs = [];
  for (const ground of ["panel", "tool", "tool-hover", "pressed"]) {
    pairs.push([`text on ${ground}`, v.text, v[ground], TEXT], [`muted text on ${ground}`, v.muted, v[ground], TEXT]);
  }
  pairs.push(["links on panel", v.link, v.panel, TEXT], ["links on pressed", v.link, v.pressed, TEXT],
    ["keys", v.muted, v.keys, TEXT], ["text on the ground", v.text, v.ground, TEXT]);
  return pairs;
}

function check(t, name, pairs) {
  for (const [what, fg, bg, least] of pairs) {
    const ratio = contrast(fg, bg);
    t.diagnostic(`${name}: ${what}: ${fg} on ${bg}: ${ratio.toFixed(2)}:1`);
    assert.ok(ratio >= least, `${name}: ${what} (${fg} on ${bg}) is ${ratio.toFixed(2)}:1, below ${least}:1`);
  }
}

test("the canvas's colours read at 4.5:1 (text) and 3:1 (lines, heads) in both palettes", (t) => {
  check(t, "light canvas", canvasPairs(LIGHT));
  check(t, "dark canvas", canvasPairs(DARK));
});

test("the panels' colours read at 4.5:1 in both palettes", (t) => {
  const {light, dark} = cssColours();
  check(t, "light panels", panelPairs(light));
  check(t, "dark panels", panelPairs(dark));
});

test("contrast ratios as WCAG 2 defines them", () => {
  const table = [["#000", "#fff", 21], ["#fff", "#fff", 1], ["#767676", "#ffffff", 4.54], ["#ffffff", "#767676", 4.54]];
  for (const [a, b, want] of table) assert.equal(Math.round(contrast(a, b) * 100) / 100, want, `${a} on ${b}`);
});
