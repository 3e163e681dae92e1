// The index of the runs of stretches (extents.js) that finds the arrows in
// view, made as a whole in steps once the page is ready: the runs cut, then
// the index filled. The first screen draws from the bitmap made at load,
// which needs neither.

import {chunkSteps} from "./extents.js";
import {SpatialIndex} from "./spatial_index.js";
import {runSteps} from "./steps.js";

export class RunIndex {
  // bounds: an extent that holds the whole drawing (Diagram.bounds).
  constructor(diagram, bounds) {
    this.chunks = null; // {first, extents}: the runs, once cut
    this.index = null;
    this.filling = this.fill(diagram, bounds);
  }

  *fill(diagram, bounds) {
    const chunks = yield* chunkSteps(diagram);
    const index = new SpatialIndex(bounds, chunks.extents, true);
    yield* index.filling;
    this.chunks = chunks;
    this.index = index;
    this.filling = null;
  }

  // The runs, cut at once if they are not yet.
  runs() {
    if (this.filling !== null) runSteps(this.filling);
    return this.chunks;
  }

  // As SpatialIndex.query, once the index is made (runs() first).
  query(x0, y0, x1, y1, out, sorted = true) {
    return this.index.query(x0, y0, x1, y1, out, sorted);
  }
}
