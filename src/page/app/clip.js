// The part of a line inside a rectangle, for the line layer and for the
// strokes the renderer cuts to a box.

// Liang-Barsky: the part of a segment inside the rectangle, written into
// CUT (no allocation: this runs for every stretch in view); false when none.
export const CUT = new Float64Array(4);

export function clip(x1, y1, x2, y2, left, top, right, bottom) {
  const dx = x2 - x1;
  const dy = y2 - y1;
  let t0 = 0;
  let t1 = 1;
  // Left and right, then top and bottom: each pair bounds t from both sides.
  if (dx === 0) {
    if (x1 - left < 0 || right - x1 < 0) return false;
  } else if (dx > 0) {
    t0 = Math.max(t0, (x1 - left) / -dx);
    t1 = Math.min(t1, (right - x1) / dx);
  } else {
    t1 = Math.min(t1, (x1 - left) / -dx);
    t0 = Math.max(t0, (right - x1) / dx);
  }
  if (dy === 0) {
    if (y1 - top < 0 || bottom - y1 < 0) return false;
  } else if (dy > 0) {
    t0 = Math.max(t0, (y1 - top) / -dy);
    t1 = Math.min(t1, (bottom - y1) / dy);
  } else {
    t1 = Math.min(t1, (y1 - top) / -dy);
    t0 = Math.max(t0, (bottom - y1) / dy);
  }
  if (t0 > t1) return false;
  CUT[0] = x1 + t0 * dx;
  CUT[1] = y1 + t0 * dy;
  CUT[2] = x1 + t1 * dx;
  CUT[3] = y1 + t1 * dy;
  return true;
}
