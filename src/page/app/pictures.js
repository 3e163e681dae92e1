// What a view shows, as the painter draws it, for the screen and for the
// exports alike: the same calls, whatever stands behind the drawing
// context (a canvas, an SVG writer), so an export cannot drift from the
// screen.
//
// A picture: {source, family, x0, y0, w, h, scale, paint(painter)}: what
// the painter reads (the diagram, or the family view's scene) and its
// highlight, the extent drawn in the source's pixels from (x0, y0), the
// scale (CSS pixels per source pixel) whose levels of detail it follows,
// and the drawing, for a painter begun at that origin and extent.

import {FULL_TEXT_SCALE, NAMES_SCALE} from "./detail_levels.js";
import {drawMarks} from "./family_marks.js";

const CYCLE_DASH = [8, 5];
const VIA_DASH = [6, 4]; // a link through hidden prototypes

// The whole diagram's boxes and stretches in view (in document order), at
// scale: near, boxes and arrows stacked as the SVG stacks them, with their
// texts; far, arrows under boxes; and the selection's outline.
export function paintDiagram(p, scale, boxes, nb, segs, ns) {
  if (scale >= NAMES_SCALE) {
    p.ordered(boxes, nb, segs, ns);
    p.texts(boxes, nb, scale >= FULL_TEXT_SCALE);
  } else {
    p.batched(boxes, nb, segs, ns);
  }
  if (p.family.active()) p.outline(p.family.selected);
}

// The family view's items and links in view (cycles: the links that close
// a cycle, dashed under the rest), and the focus's outline. filtered: what
// the filters add (family_marks.js), {vias, nv: the links through hidden
// prototypes, dashed in the family's colour; marks: the marks, or null;
// focus: the item outlined, -1 for none (a folder); default 0}.
export function paintFamily(p, scale, boxes, nb, segs, ns, cycles, nc, filtered = {}) {
  const { vias = [], nv = 0, marks = null, focus = 0 } = filtered;
  p.segmentPath(cycles, nc, () => true, p.colours.cycleArrow, 1.5, CYCLE_DASH);
  p.segmentPath(vias, nv, () => true, p.colours.familyArrow, 2, VIA_DASH);
  p.batched(boxes, nb, segs, ns);
  if (scale >= NAMES_SCALE) {
    p.texts(boxes, nb, !p.d.namesOnly && scale >= FULL_TEXT_SCALE);
    if (marks?.any) {
      const inView = { items: boxes, itemCount: nb, segments: vias, segmentCount: nv, ox: p.ox, oy: p.oy };
      drawMarks(p.g, p.d, marks, inView, p.colours.markInk);
    }
  }
  p.outline(focus);
}

// The part of the diagram in the rectangle r (diagram pixels) at scale;
// boxes and segs: what it holds, in document order; hidden: the boxes the
// filters hide (a flag a box, or null), dimmed.
export function diagramPicture(diagram, family, r, scale, boxes, segs, hidden = null) {
  return {
    source: diagram, family, x0: r.x0, y0: r.y0, w: r.x1 - r.x0, h: r.y1 - r.y0, scale,
    paint: (p) => {
      p.hidden = hidden;
      paintDiagram(p, scale, boxes, boxes.length, segs, segs.length);
    },
  };
}

// The whole family view (family_scene.js), at its own size: every line of
// every box (the names only, for names-only boxes); marks and focus as
// paintFamily takes them.
export function familyPicture(scene, family, marks = null, focus = 0) {
  const b = scene.bounds();
  const boxes = Int32Array.from({ length: scene.count }, (_, i) => i);
  const links = [];
  const cycles = [];
  const vias = [];
  for (let s = 0; s < scene.segmentCount; s++) {
    const e = scene.segArrow[s];
    (scene.cycle[e] ? cycles : marks && marks.via[e] > 0 ? vias : links).push(s);
  }
  return {
    source: scene, family, x0: b.x0, y0: b.y0, w: b.x1 - b.x0, h: b.y1 - b.y0, scale: 1,
    paint: (p) => paintFamily(p, 1, boxes, boxes.length, links, links.length, cycles, cycles.length,
      { vias, nv: vias.length, marks, focus }),
  };
}
