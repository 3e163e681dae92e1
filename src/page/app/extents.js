// The extents the spatial indexes hold (minX, minY, maxX, maxY an item) of
// what a diagram or the family view's scene draws: the boxes, the runs of a
// route's stretches, single stretches. d: the diagram's boxes (count, x, y,
// w, h) and stretches (segmentCount, seg, segArrow, segHead).

const CHUNK_SIZE = 600; // the longest side of an indexed run of stretches

// Each box's extent, its frame's stroke included.
export function boxExtents(d) {
  const e = new Float64Array(4 * d.count);
  for (let i = 0; i < d.count; i++) {
    e[4 * i] = d.x[i] - 1;
    e[4 * i + 1] = d.y[i] - 1;
    e[4 * i + 2] = d.x[i] + d.w[i] + 1;
    e[4 * i + 3] = d.y[i] + d.h[i] + 1;
  }
  return e;
}

// Routes hold many short stretches, so the index holds runs of an arrow's
// consecutive stretches (up to 16, within CHUNK_SIZE pixels) instead of
// single ones. A head's triangle reaches 15 px past its end, 7.5 aside.
export function chunkExtents(d) {
  const first = new Int32Array(d.segmentCount + 1);
  const e = new Float64Array(4 * d.segmentCount);
  const seg = d.seg;
  let n = 0; // runs closed
  let bx0 = 0;
  let by0 = 0;
  let bx1 = 0;
  let by1 = 0;
  for (let s = 0; s < d.segmentCount; s++) {
    const pad = d.segHead[s] ? 16 : 1;
    const x0 = Math.min(seg[4 * s], seg[4 * s + 2]) - pad;
    const y0 = Math.min(seg[4 * s + 1], seg[4 * s + 3]) - pad;
    const x1 = Math.max(seg[4 * s], seg[4 * s + 2]) + pad;
    const y1 = Math.max(seg[4 * s + 1], seg[4 * s + 3]) + pad;
    if (s > 0) {
      const gx0 = Math.min(bx0, x0);
      const gy0 = Math.min(by0, y0);
      const gx1 = Math.max(bx1, x1);
      const gy1 = Math.max(by1, y1);
      const fits = gx1 - gx0 <= CHUNK_SIZE && gy1 - gy0 <= CHUNK_SIZE && s - first[n] < 16;
      if (fits && d.segArrow[s] === d.segArrow[s - 1]) {
        bx0 = gx0;
        by0 = gy0;
        bx1 = gx1;
        by1 = gy1;
        continue;
      }
      e[4 * n] = bx0;
      e[4 * n + 1] = by0;
      e[4 * n + 2] = bx1;
      e[4 * n + 3] = by1;
      first[++n] = s;
    }
    bx0 = x0;
    by0 = y0;
    bx1 = x1;
    by1 = y1;
  }
  if (d.segmentCount > 0) {
    e[4 * n] = bx0;
    e[4 * n + 1] = by0;
    e[4 * n + 2] = bx1;
    e[4 * n + 3] = by1;
    first[++n] = d.segmentCount;
  }
  return { first: first.slice(0, n + 1), extents: e.slice(0, 4 * n) };
}

// Each stretch's extent, a head's triangle (15 px past its end) included.
export function segmentExtents(scene) {
  const e = new Float64Array(4 * scene.segmentCount);
  const seg = scene.seg;
  for (let j = 0; j < scene.segmentCount; j++) {
    e[4 * j] = Math.min(seg[4 * j], seg[4 * j + 2]) - 16;
    e[4 * j + 1] = Math.min(seg[4 * j + 1], seg[4 * j + 3]) - 16;
    e[4 * j + 2] = Math.max(seg[4 * j], seg[4 * j + 2]) + 16;
    e[4 * j + 3] = Math.max(seg[4 * j + 1], seg[4 * j + 3]) + 16;
  }
  return e;
}
