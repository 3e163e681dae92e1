// The painter against a recording drawing context: the stacking of boxes
// and arrows (the SVG's document order near, arrows under boxes far), the
// selection's dimming and highlight, the heads and widths by scale, long
// stretches cut to the view, and the texts it leaves out.
import assert from "node:assert/strict";
import {test} from "node:test";
import {LIGHT} from "./colours.js";
import {Diagram} from "./diagram.js";
import {Family} from "./family.js";
import {Painter} from "./painter.js";
import {RecordingContext, painted} from "./testing/recording_context.js";
import {arrowRecord, dataBlock} from "./testing/data_block.js";
import {wholeView} from "./stretch_view.js";

const {dimInk: DIM_INK, dimText: DIM_TEXT, familyArrow: FAMILY_ARROW, ink: INK, paper: PAPER, selected: SELECTED} = LIGHT;

// ROOT above ONE and TWO, each with an arrow to it: (35, 200) -> (35, 60)
// and (235, 200) -> (35, 60).
const diagram = new Diagram(dataBlock([
  {name: "ROOT", x: 0, y: 0, w: 70, h: 60, a: 2, attributes: "+ a\n+ b", methods: "+ m"},
  {name: "ONE", x: 0, y: 200, w: 70, h: 36, arrows: [arrowRecord(0)]},
  {name: "TWO", x: 200, y: 200, w: 70, h: 36, arrows: [arrowRecord(0)]},
]));
const ALL = Int32Array.of(0, 1, 2);
const SEGMENTS = Int32Array.of(0, 1);

function paint(draw, {origin = [0, 0], k = 1, view = [1000, 1000], select = -1, d = diagram, hidden = null} = {}) {
  const g = new RecordingContext();
  const family = new Family(d);
  if (select >= 0) family.select(select);
  const p = new Painter(g, wholeView(d), family);
  p.hidden = hidden;
  p.begin(origin[0], origin[1], k, view[0], view[1]);
  draw(p);
  return g.calls;
}

// A box's frame and its two separators, at (x, y) from the origin.
const frame = (x, y, w, h, ink) => [`fillRect ${PAPER} ${x} ${y} ${w} ${h}`,
  `strokeRect ${ink} 2 ${x} ${y} ${w} ${h}`, `stroke ${ink} 1: 2 moves, 2 lines`];
const arrow = (ink, width = 1) => [`stroke ${ink} ${width}: 1 moves, 1 lines`, `fill ${ink}: 1 moves, 2 lines`];

test("near: each box is drawn over the arrows of the boxes before it and under its own, as the SVG stacks them", () => {
  const calls = paint((p) => p.ordered(ALL, 3, SEGMENTS, 2), {origin: [-10, -20]});
  assert.deepEqual(calls[0], ["setScale", 1]);
  assert.deepEqual(painted(calls), [
    ...frame(10, 20, 70, 60, INK), ...frame(10, 220, 70, 36, INK), ...arrow(INK),
    ...frame(210, 220, 70, 36, INK), ...arrow(INK),
  ]);
});

test("with a selection, what is not of its family is dimmed and the family's arrows stand out", () => {
  // ONE selected: ROOT is its ancestor, TWO is not of the family.
  const near = paint((p) => p.ordered(ALL, 3, SEGMENTS, 2), {select: 1});
  assert.deepEqual(painted(near), [
    ...frame(0, 0, 70, 60, INK), ...frame(0, 200, 70, 36, INK), ...arrow(FAMILY_ARROW, 2),
    ...frame(200, 200, 70, 36, DIM_INK), ...arrow(DIM_INK),
  ]);
  // Far: one path a style, the dimmed under the family, arrows under boxes.
  const far = paint((p) => p.batched(ALL, 3, SEGMENTS, 2), {select: 1});
  assert.deepEqual(painted(far), [
    ...arrow(DIM_INK),
    `fill ${PAPER}: 1 rects`, `stroke ${DIM_INK} 2: 1 rects`, `stroke ${DIM_INK} 1: 2 moves, 2 lines`,
    ...arrow(FAMILY_ARROW, 2),
    `fill ${PAPER}: 2 rects`, `stroke ${INK} 2: 2 rects`, `stroke ${INK} 1: 4 moves, 4 lines`,
  ]);
});

test("the boxes the filters hide are dimmed, their texts and the arrows that leave or reach them too", () => {
  const hidden = Uint8Array.of(0, 0, 1); // TWO
  const near = paint((p) => p.ordered(ALL, 3, SEGMENTS, 2), {hidden});
  assert.deepEqual(painted(near), [
    ...frame(0, 0, 70, 60, INK), ...frame(0, 200, 70, 36, INK), ...arrow(INK),
    ...frame(200, 200, 70, 36, DIM_INK), ...arrow(DIM_INK),
  ]);
  const far = paint((p) => p.batched(ALL, 3, SEGMENTS, 2), {hidden});
  assert.deepEqual(painted(far), [
    ...arrow(DIM_INK),
    `fill ${PAPER}: 1 rects`, `stroke ${DIM_INK} 2: 1 rects`, `stroke ${DIM_INK} 1: 2 moves, 2 lines`,
    ...arrow(INK),
    `fill ${PAPER}: 2 rects`, `stroke ${INK} 2: 2 rects`, `stroke ${INK} 1: 4 moves, 4 lines`,
  ]);
  const texts = paint((p) => p.texts(ALL, 3, false), {hidden});
  assert.deepEqual(painted(texts), [`text 12 ${INK} ROOT 10 20`, `text 12 ${INK} ONE 10 220`, `text 12 ${DIM_TEXT} TWO 210 220`]);
  // ONE selected and ROOT hidden: the family's arrow to ROOT is dimmed as well.
  const both = paint((p) => p.ordered(ALL, 3, SEGMENTS, 2), {select: 1, hidden: Uint8Array.of(1, 0, 0)});
  assert.deepEqual(painted(both), [
    ...frame(0, 0, 70, 60, DIM_INK), ...frame(0, 200, 70, 36, INK), ...arrow(DIM_INK),
    ...frame(200, 200, 70, 36, DIM_INK), ...arrow(DIM_INK),
  ]);
});

test("lines stay a device pixel wide, heads and separators go when they would not show", () => {
  const table = [
    // k, what the far drawing paints
    [1, [`stroke ${INK} 1: 2 moves, 2 lines`, `fill ${INK}: 2 moves, 4 lines`, `fill ${PAPER}: 3 rects`,
      `stroke ${INK} 2: 3 rects`, `stroke ${INK} 1: 6 moves, 6 lines`]],
    [0.14, [`stroke ${INK} ${1 / 0.14}: 2 moves, 2 lines`, `fill ${INK}: 2 moves, 4 lines`, `fill ${PAPER}: 3 rects`,
      `stroke ${INK} ${1 / 0.14}: 3 rects`, `stroke ${INK} ${1 / 0.14}: 6 moves, 6 lines`]],
    [0.1, [`stroke ${INK} 10: 2 moves, 2 lines`, `fill ${PAPER}: 3 rects`, `stroke ${INK} 10: 3 rects`,
      `stroke ${INK} 10: 6 moves, 6 lines`]],
    [0.05, [`stroke ${INK} 20: 2 moves, 2 lines`, `fill ${PAPER}: 3 rects`, `stroke ${INK} 20: 3 rects`]],
  ];
  for (const [k, want] of table) {
    const calls = paint((p) => p.batched(ALL, 3, SEGMENTS, 2), {k, view: [1000 / k, 1000 / k]});
    assert.deepEqual(painted(calls), want, `k = ${k}`);
  }
});

test("a stretch is cut to the view and a margin of 8 device pixels, and one outside it draws nothing", () => {
  // FAR's route: 2,000,000 px to the right, then up, then back to ROOT.
  const d = new Diagram(dataBlock([
    {name: "ROOT", x: 0, y: 0, w: 70, h: 60},
    {name: "FAR", x: 0, y: 400, w: 70, h: 36, arrows: [arrowRecord(0, {route: [[2e6, 0], [0, -340]]})]},
  ]));
  const segments = Int32Array.of(0, 1, 2);
  for (const [k, edge] of [[1, 1008], [2, 1004], [0.5, 1016]]) {
    const calls = paint((p) => p.segmentPath(segments, 3, () => true, INK, 1), {d, k, view: [1000, 1000]});
    const round = (v) => Math.round(v * 1e6) / 1e6;
    const lines = calls.slice(0, calls.findIndex(([name]) => name === "stroke"));
    const path = lines.filter(([name]) => name === "moveTo" || name === "lineTo").map(([n, x, y]) => [n, round(x), round(y)]);
    assert.deepEqual(path, [["moveTo", 35, 400], ["lineTo", edge, 400], ["moveTo", edge, 60], ["lineTo", 35, 60]],
      `k = ${k}`);
  }
});

test("texts: the lines whose baseline lies near the view, of the boxes that start left of its right edge", () => {
  // ROOT's name at baseline 20, its attributes at 50 and 62, its method at 99.
  const table = [
    {what: "names only", slots: false, want: [`text 12 ${INK} ROOT 10 20`, `text 12 ${INK} ONE 10 220`,
      `text 12 ${INK} TWO 210 220`]},
    {what: "every line", slots: true, boxes: [0], want: [`text 12 ${INK} ROOT 10 20`, `text 10 ${INK} + a 10 50`,
      `text 10 ${INK} + b 10 62`, `text 10 ${INK} + m 10 99`]},
    {what: "a short view: the method is more than four font sizes below it", slots: true, boxes: [0], view: [1000, 55],
      want: [`text 12 ${INK} ROOT 10 20`, `text 10 ${INK} + a 10 50`, `text 10 ${INK} + b 10 62`]},
    {what: "a narrow view: TWO starts right of it", slots: false, view: [208, 1000],
      want: [`text 12 ${INK} ROOT 10 20`, `text 12 ${INK} ONE 10 220`]},
    {what: "a view from below ROOT's name, more than four font sizes down", slots: false, origin: [0, 69],
      want: [`text 12 ${INK} ONE 10 151`, `text 12 ${INK} TWO 210 151`]},
    {what: "with ONE selected, TWO's text is dimmed", slots: false, select: 1,
      want: [`text 12 ${INK} ROOT 10 20`, `text 12 ${INK} ONE 10 220`, `text 12 ${DIM_TEXT} TWO 210 220`]},
  ];
  for (const {what, slots, boxes = [0, 1, 2], want, ...options} of table) {
    const calls = paint((p) => p.texts(Int32Array.from(boxes), boxes.length, slots), options);
    assert.deepEqual(painted(calls), want, what);
  }
});

test("the selection's outline stays 3 device pixels wide and 3 away from the box at any scale", () => {
  for (const k of [1, 4, 0.25]) {
    const calls = paint((p) => p.outline(1), {k});
    assert.deepEqual(painted(calls), [`strokeRect ${SELECTED} ${3 / k} ${-3 / k} ${200 - 3 / k} ${70 + 6 / k} ${36 + 6 / k}`],
      `k = ${k}`);
  }
  assert.deepEqual(painted(paint((p) => p.outline(-1))), [], "no selection, no outline");
});
