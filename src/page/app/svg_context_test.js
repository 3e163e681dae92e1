// The SVG writer behind the painter: the elements each sequence of drawing
// calls becomes (a box's paper and frame as one element, texts grouped by
// style, later calls after earlier ones), the texts escaped and cleaned of
// what XML forbids, and whole documents that an XML parser accepts,
// whatever the names hold.
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {test} from "node:test";
import {DARK, LIGHT} from "./colours.js";
import {Diagram} from "./diagram.js";
import {Family} from "./family.js";
import {diagramPicture} from "./pictures.js";
import {SvgContext, svgNumber, xmlText} from "./svg_context.js";
import {svgDocument} from "./svg_document.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";
import {wholeView} from "./stretch_view.js";

test("a text is escaped, and what XML forbids is left out", () => {
  const table = [
    ["plain", "plain"],
    ["</text><script>x</script>", "&lt;/text&gt;&lt;script&gt;x&lt;/script&gt;"],
    ["a & b \"q\" 'p' ]]>", "a &amp; b &quot;q&quot; 'p' ]]&gt;"],
    ["&amp;&#60;", "&amp;amp;&amp;#60;"],
    ["\u0000\u0001\u0008\u000b\u000c\u000e\u001f\u007fx", "\u007fx"],
    ["tab\tlf\ncr\r", "tab\tlf\ncr\r"],
    ["\ufffe\uffff\ufffd", "\ufffd"],
    ["lone \ud800 and \udfff, pair \ud83d\ude00", "lone  and , pair \ud83d\ude00"],
    ["caf\u00e9 \u2028\u2029", "caf\u00e9 \u2028\u2029"],
    [42, "42"],
  ];
  for (const [text, want] of table) assert.equal(xmlText(text), want, JSON.stringify(text));
});

test("numbers are written to a hundredth of a pixel", () => {
  const table = [[0, "0"], [-0, "0"], [-0.001, "0"], [1.005, "1"], [2.675, "2.68"], [1 / 3, "0.33"], [9e6 + 0.5, "9000000.5"],
    [-12.25, "-12.25"], [1e-9, "0"]];
  for (const [v, want] of table) assert.equal(svgNumber(v), want, String(v));
});

test("each drawing call that paints becomes an element, in the order of the calls", () => {
  const table = [
    {what: "a box: paper and frame as one rectangle",
      draw: (g) => {
        g.fillRect(10, 20, 70, 36, "#fff");
        g.strokeRect(10, 20, 70, 36, "#000", 2);
      },
      want: ['<rect x="10" y="20" width="70" height="36" fill="#fff" stroke="#000" stroke-width="2"/>']},
    {what: "a filled rectangle that no outline of the same place follows",
      draw: (g) => {
        g.fillRect(0, 0, 5, 5, "#fff");
        g.strokeRect(1, 0, 5, 5, "#000", 1);
      },
      want: ['<rect x="0" y="0" width="5" height="5" fill="#fff"/>',
        '<rect x="1" y="0" width="5" height="5" fill="none" stroke="#000" stroke-width="1"/>']},
    {what: "a path filled then stroked: one element; stroked again after more lines: another",
      draw: (g) => {
        g.beginPath();
        g.rect(0, 0, 10, 10);
        g.fill("#fff");
        g.stroke("#000", 2, null);
        g.moveTo(0, 5);
        g.lineTo(10, 5);
        g.stroke("#111", 1, [8, 5]);
      },
      want: ['<path d="M0 0h10v10h-10Z" fill="#fff" stroke="#000" stroke-width="2"/>',
        '<path d="M0 0h10v10h-10ZM0 5L10 5" fill="none" stroke="#111" stroke-width="1" stroke-dasharray="8 5"/>']},
    {what: "a head's triangle, filled alone; an empty path paints nothing",
      draw: (g) => {
        g.beginPath();
        g.stroke("#000", 1, null);
        g.fill("#000");
        g.moveTo(1.234, 2);
        g.lineTo(3, 4.567);
        g.lineTo(5, 6);
        g.fill("#d9480f");
        g.beginPath();
      },
      want: ['<path d="M1.23 2L3 4.57L5 6" fill="#d9480f"/>']},
    {what: "texts grouped by style; a call that paints ends the group",
      draw: (g) => {
        g.textStyle(12, "#000");
        g.text("A<B", 10, 20);
        g.text("C", 10, 32);
        g.textStyle(10, "#6f757c");
        g.text("+ x", 10, 50);
        g.fillRect(0, 0, 1, 1, "#f00");
        g.text("again", 0, 0);
      },
      want: ['<g font-size="12" fill="#000">', '<text x="10" y="20">A&lt;B</text>', '<text x="10" y="32">C</text>', "</g>",
        '<g font-size="10" fill="#6f757c">', '<text x="10" y="50">+ x</text>', "</g>",
        '<rect x="0" y="0" width="1" height="1" fill="#f00"/>',
        '<g font-size="10" fill="#6f757c">', '<text x="0" y="0">again</text>', "</g>"]},
  ];
  for (const {what, draw, want} of table) {
    const g = new SvgContext();
    draw(g);
    assert.deepEqual(g.elements().split("\n"), want, what);
  }
});

// Whether XML 1.0 allows the character (a code point, or a lone surrogate).
function xmlChar(c) {
  const n = c.codePointAt(0);
  return n === 9 || n === 10 || n === 13 || (n >= 0x20 && n < 0xd800) || (n > 0xdfff && n < 0xfffe) || n > 0xffff;
}

// Names and slot lines that hold markup, entities and characters XML forbids.
const HOSTILE = ["A</text></svg><script>alert(1)</script>", "B&amp;\u0001\u0008\u001f", "C\ufffe\uffff\ud800]]>\"'"];

function hostileDiagram() {
  return new Diagram(dataBlock([
    {name: HOSTILE[0], x: 0, y: 0, w: 280, h: 96, a: 1, attributes: "+ x:<b>&", methods: "- m:\u000b\"]]>"},
    {name: HOSTILE[1], x: 0, y: 200, w: 140, h: 72, arrows: [arrowRecord(0)]},
    {name: HOSTILE[2], x: 300, y: 200, w: 140, h: 72, arrows: [arrowRecord(0)]},
  ]));
}

function documentOf(d, {select = -1, colours = LIGHT, title = "t<&>"} = {}) {
  const family = new Family(d);
  if (select >= 0) family.select(select);
  const all = Int32Array.from({length: d.count}, (_, i) => i);
  const segs = Array.from({length: d.segmentCount}, (_, i) => i);
  const picture = diagramPicture(wholeView(d), family, {x0: -20, y0: -20, x1: 480, y1: 300}, 1, all, segs);
  return svgDocument(picture, colours, {title});
}

test("a document holds the picture at its size, its title, the ground, and every text escaped", () => {
  const svg = documentOf(hostileDiagram(), {select: 1});
  const lines = svg.split("\n");
  assert.deepEqual(lines.slice(0, 4), [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<svg xmlns="http://www.w3.org/2000/svg" width="500" height="320" viewBox="0 0 500 320" font-family="sans-serif" ' +
      'stroke-miterlimit="10">',
    "<title>t&lt;&amp;&gt;</title>",
    `<rect width="500" height="320" fill="${LIGHT.background}"/>`,
  ]);
  // The first box, 20 px in from the picture's corner: its paper and frame.
  assert.equal(lines[4], `<rect x="20" y="20" width="280" height="96" fill="${LIGHT.paper}" stroke="${LIGHT.ink}" stroke-width="2"/>`);
  assert.ok(svg.includes("<text x=\"30\" y=\"40\">A&lt;/text&gt;&lt;/svg&gt;&lt;script&gt;alert(1)&lt;/script&gt;</text>"));
  assert.ok(svg.includes("<text x=\"30\" y=\"240\">B&amp;amp;</text>"));
  assert.ok(svg.includes("<text x=\"330\" y=\"240\">C]]&gt;&quot;'</text>"));
  assert.ok(!svg.includes("<script"));
  assert.ok([...svg].every(xmlChar), "only characters XML allows");
  // ONE selected: TWO dimmed, the selection outlined.
  assert.ok(svg.includes(`stroke="${LIGHT.dimInk}"`) && svg.includes(`stroke="${LIGHT.selected}"`));
  assert.equal(lines.at(-2), "</svg>");
  // The dark palette where asked.
  const dark = documentOf(hostileDiagram(), {colours: DARK});
  assert.ok(dark.includes(`fill="${DARK.background}"`) && dark.includes(`stroke="${DARK.ink}"`) && !dark.includes(LIGHT.paper));
});

const xmllint = spawnSync("xmllint", ["--version"]).error ? null : "xmllint";

test("documents parse as XML, hostile names and all", {skip: xmllint ? false : "xmllint is not installed (libxml2-utils)"}, () => {
  for (const svg of [documentOf(hostileDiagram()), documentOf(hostileDiagram(), {select: 0, title: HOSTILE.join(" ")})]) {
    const run = spawnSync(xmllint, ["--noout", "-"], {input: svg});
    assert.equal(run.status, 0, `${run.stderr}`);
  }
});
