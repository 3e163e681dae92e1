// The extents the spatial indexes hold (minX, minY, maxX, maxY an item) of
// what a diagram or the family view's scene draws: the boxes, the runs of a
// route's stretches, single stretches. d: the diagram's boxes (count, x, y,
// w, h) and stretches (segmentCount, stretchInto, segArrow, segHead); a
// scene's stretches are plain (seg).

import {runSteps} from "./steps.js";

const CHUNK_SIZE = 600; // the longest side of an indexed run of stretches
const STEP = 8192; // stretches between two yields of chunkSteps

// Extents in single precision (one type for every index, so the index's
// code sees one kind of array), each rounded outwards so it still holds its
// item: half the memory of a double each, and a few hundredths of a pixel
// wider at most where the diagram is millions of pixels wide.
const single = new Float32Array(1);
const singleBits = new Int32Array(single.buffer);

// The nearest single at or below v; above(v) = -below(-v).
function below(v) {
  single[0] = v;
  if (single[0] > v) {
    if (single[0] === 0) single[0] = -1e-45; // the smallest negative single
    else singleBits[0] += single[0] > 0 ? -1 : 1;
  }
  return single[0];
}

function above(v) {
  return -below(-v);
}

function setExtent(e, n, x0, y0, x1, y1) {
  e[4 * n] = below(x0);
  e[4 * n + 1] = below(y0);
  e[4 * n + 2] = above(x1);
  e[4 * n + 3] = above(y1);
}

// Each box's extent, its frame's stroke included.
export function boxExtents(d) {
  const e = new Float32Array(4 * d.count);
  for (let i = 0; i < d.count; i++) setExtent(e, i, d.x[i] - 1, d.y[i] - 1, d.x[i] + d.w[i] + 1, d.y[i] + d.h[i] + 1);
  return e;
}

// Routes hold many short stretches, so the index holds runs of an arrow's
// consecutive stretches (up to 16, within CHUNK_SIZE pixels) instead of
// single ones. A head's triangle reaches 15 px past its end, 7.5 aside.
export function chunkExtents(d) {
  return runSteps(chunkSteps(d));
}

// chunkExtents as a generator of steps (steps.js).
export const chunkSteps = function* chunkSteps(d) {
  const runs = {
    first: new Int32Array(d.segmentCount + 1), e: new Float32Array(4 * d.segmentCount), n: 0, // runs closed
    box: new Float64Array(4), // the open run's extent
    seg: new Float64Array(4), // a stretch's ends
  };
  // The loop is a plain function over a batch: a generator's own loops run
  // slower.
  for (let s = 0; s < d.segmentCount; s += STEP) {
    cutRuns(d, runs, s, Math.min(d.segmentCount, s + STEP));
    yield;
  }
  const { first, e, box } = runs;
  let n = runs.n;
  if (d.segmentCount > 0) {
    setExtent(e, n, box[0], box[1], box[2], box[3]);
    first[++n] = d.segmentCount;
  }
  return { first: first.slice(0, n + 1), extents: e.slice(0, 4 * n) };
};

// Stretches from to end added to the runs.
function cutRuns(d, runs, from, end) {
  const { first, e, box, seg } = runs;
  let n = runs.n;
  for (let s = from; s < end; s++) {
    const pad = d.segHead[s] ? 16 : 1;
    d.stretchInto(s, seg, 0);
    const x0 = Math.min(seg[0], seg[2]) - pad;
    const y0 = Math.min(seg[1], seg[3]) - pad;
    const x1 = Math.max(seg[0], seg[2]) + pad;
    const y1 = Math.max(seg[1], seg[3]) + pad;
    if (s > 0) {
      const gx0 = Math.min(box[0], x0);
      const gy0 = Math.min(box[1], y0);
      const gx1 = Math.max(box[2], x1);
      const gy1 = Math.max(box[3], y1);
      const fits = gx1 - gx0 <= CHUNK_SIZE && gy1 - gy0 <= CHUNK_SIZE && s - first[n] < 16;
      if (fits && d.segArrow[s] === d.segArrow[s - 1]) {
        box[0] = gx0;
        box[1] = gy0;
        box[2] = gx1;
        box[3] = gy1;
        continue;
      }
      setExtent(e, n, box[0], box[1], box[2], box[3]);
      first[++n] = s;
    }
    box[0] = x0;
    box[1] = y0;
    box[2] = x1;
    box[3] = y1;
  }
  runs.n = n;
}

// Each stretch's extent, a head's triangle (15 px past its end) included.
export function segmentExtents(scene) {
  const e = new Float32Array(4 * scene.segmentCount);
  const seg = scene.seg;
  for (let j = 0; j < scene.segmentCount; j++) {
    setExtent(e, j, Math.min(seg[4 * j], seg[4 * j + 2]) - 16, Math.min(seg[4 * j + 1], seg[4 * j + 3]) - 16,
      Math.max(seg[4 * j], seg[4 * j + 2]) + 16, Math.max(seg[4 * j + 1], seg[4 * j + 3]) + 16);
  }
  return e;
}
