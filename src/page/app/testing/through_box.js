// Whether the segment from a to b passes through the inside of a box
// {x, y, w, h}, its edges and a band of `inset` inside them left out: the
// segment cut to the box's slab in x, then in y. For the checks of the
// family layout (fuzz target, benchmark) that no link runs over a box.
export function throughBox(a, b, box, inset) {
  const [x0, y0, x1, y1] = [box.x + inset, box.y + inset, box.x + box.w - inset, box.y + box.h - inset];
  let t0 = 0;
  let t1 = 1;
  for (const [from, delta, lo, hi] of [[a[0], b[0] - a[0], x0, x1], [a[1], b[1] - a[1], y0, y1]]) {
    if (delta === 0) {
      if (from <= lo || from >= hi) return false;
      continue;
    }
    const [ta, tb] = [(lo - from) / delta, (hi - from) / delta];
    t0 = Math.max(t0, Math.min(ta, tb));
    t1 = Math.min(t1, Math.max(ta, tb));
    if (t0 >= t1) return false;
  }
  return true;
}
