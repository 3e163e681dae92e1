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

const CYCLE_DASH = [8, 5];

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
// a cycle, dashed under the rest), and the focus's outline.
export function paintFamily(p, scale, boxes, nb, segs, ns, cycles, nc) {
  p.segmentPath(cycles, nc, () => true, p.colours.cycleArrow, 1.5, CYCLE_DASH);
  p.batched(boxes, nb, segs, ns);
  if (scale >= NAMES_SCALE) p.texts(boxes, nb, !p.d.namesOnly && scale >= FULL_TEXT_SCALE);
  p.outline(0);
}

// The part of the diagram in the rectangle r (diagram pixels) at scale;
// boxes and segs: what it holds, in document order.
export function diagramPicture(diagram, family, r, scale, boxes, segs) {
  return {
    source: diagram, family, x0: r.x0, y0: r.y0, w: r.x1 - r.x0, h: r.y1 - r.y0, scale,
    paint: (p) => paintDiagram(p, scale, boxes, boxes.length, segs, segs.length),
  };
}

// The whole family view (family_scene.js), at its own size: every line of
// every box (the names only, for names-only boxes).
export function familyPicture(scene, family) {
  const b = scene.bounds();
  const boxes = Int32Array.from({ length: scene.count }, (_, i) => i);
  const links = [];
  const cycles = [];
  for (let s = 0; s < scene.segmentCount; s++) (scene.cycle[scene.segArrow[s]] ? cycles : links).push(s);
  return {
    source: scene, family, x0: b.x0, y0: b.y0, w: b.x1 - b.x0, h: b.y1 - b.y0, scale: 1,
    paint: (p) => paintFamily(p, 1, boxes, boxes.length, links, links.length, cycles, cycles.length),
  };
}
