// The whole diagram as bitmaps: the one made at load (far views and the
// overview) and the finer ones made once the page is ready.

import {CanvasContext} from "./canvas_context.js";
import {rgb} from "./colours.js";
import {FULL_TEXT_SCALE, NAMES_SCALE} from "./detail_levels.js";
import {Painter} from "./painter.js";
import {Raster} from "./raster.js";
import {runSteps} from "./steps.js";
import {wholeView} from "./stretch_view.js";

const BITMAP_LONG_SIDE = 8192; // the bounds of the bitmap made at load
const BITMAP_AREA = 4 * 1024 * 1024;
const FINE_AREA = 6 * 1024 * 1024; // each finer bitmap's, made once ready
const TILE_WIDTH = 8192; // the widest canvas a bitmap level is cut into
// The whole diagram is drawn with nothing selected.
const NO_HIGHLIGHT = Object.freeze({ selected: -1, active: () => false });

// WholeBitmap: the whole diagram as bitmaps of bounded size, one made at
// load (the overview and the far views come from it) and finer ones, cut
// into tiles, made once the page is ready for the scales between.

export class WholeBitmap {
  // runs: the index of the runs of stretches (run_index.js), whose runs the
  // finer bitmaps are drawn from (the one made at load draws each arrow as
  // it goes, and needs them not); colours:
  // the palette (colours.js). later: the bitmap made at load is left to
  // this.making, a generator of steps (steps.js), to be run before the first
  // draw; else it is made here. screen: the window's size in device pixels,
  // if the first screen is the fitted view: then the bitmap made at load is
  // only as fine as that view needs, and the one it stands for is the first
  // made once the page is ready (a lesser load before the first screen).
  constructor(diagram, bounds, runs, colours, later = false, screen = null) {
    this.d = diagram;
    this.colours = colours;
    this.runs = runs;
    this.ox = bounds.x0;
    this.oy = bounds.y0;
    this.dw = bounds.x1 - bounds.x0;
    this.dh = bounds.y1 - bounds.y0;
    const whole = this.scaleWithin(Math.min(1, BITMAP_LONG_SIDE / Math.max(this.dw, this.dh)), BITMAP_AREA);
    this.textual = whole >= NAMES_SCALE;
    const fitted = screen === null ? whole : Math.min(screen.w / this.dw, screen.h / this.dh);
    const scale = !this.textual && 2 * fitted <= whole ? fitted : whole;
    this.levels = [];
    this.making = this.first(scale);
    if (!later) runSteps(this.making);
    // Finer levels, four times finer each, made after the page is ready.
    this.pending = scale < whole ? [whole] : [];
    this.provisional = scale < whole ? whole : 0; // the level that replaces the first, once made
    let last = whole;
    for (let s = scale * 4; !this.textual && last < NAMES_SCALE * 2; s *= 4) {
      const fine = this.scaleWithin(Math.min(s, NAMES_SCALE * 2), FINE_AREA);
      if (fine <= last * 1.5) break;
      this.pending.push(fine);
      last = fine;
    }
  }

  *first(scale) {
    this.levels.push(this.textual ? this.painted(scale) : yield* this.rastered(scale, null));
    this.making = null;
  }

  // The largest scale up to want whose bitmap has at most area pixels.
  scaleWithin(want, area) {
    return Math.min(want, Math.sqrt(area / (this.dw * this.dh)));
  }

  size(scale) {
    return { w: Math.max(1, Math.ceil(this.dw * scale)), h: Math.max(1, Math.ceil(this.dh * scale)) };
  }

  // Small diagrams: drawn as the main view draws them, text included, with
  // no selection.
  painted(scale) {
    const { w, h } = this.size(scale);
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    const p = new Painter(new CanvasContext(canvas.getContext("2d")), wholeView(this.d), NO_HIGHLIGHT, this.colours);
    p.begin(this.ox, this.oy, scale, w / scale, h / scale);
    const all = Int32Array.from({ length: this.d.count }, (_, i) => i);
    const segs = Int32Array.from({ length: this.d.segmentCount }, (_, i) => i);
    p.ordered(all, all.length, segs, segs.length);
    p.texts(all, all.length, scale >= FULL_TEXT_SCALE);
    return { scale, w, h, tiles: [{ canvas, x: 0 }] };
  }

  // Large ones: computed, then cut into tiles a canvas can hold (a
  // generator of steps, returning the level).
  *rastered(scale, chunks) {
    const { w, h } = this.size(scale);
    const c = this.colours;
    const inks = { background: rgb(c.background), paper: rgb(c.paper), ...c.raster };
    const frame = { scale, ox: this.ox, oy: this.oy, w, h, chunks, inks };
    const image = new ImageData(yield* new Raster(frame, this.d).rendering(), w, h);
    const tiles = [];
    for (let x = 0; x < w; x += TILE_WIDTH) {
      yield;
      const canvas = document.createElement("canvas");
      canvas.width = Math.min(TILE_WIDTH, w - x);
      canvas.height = h;
      canvas.getContext("2d").putImageData(image, -x, 0, x, 0, canvas.width, h);
      tiles.push({ canvas, x });
    }
    return { scale, w, h, tiles };
  }

  // Makes the finer levels, the finest first where the view needs one:
  // scale() gives the device pixels a diagram pixel of the view's; made()
  // is called as each is (a generator of steps, run in slices once the
  // page is ready).
  *refining(scale, made) {
    while (this.pending.length > 0) {
      const want = scale();
      let k = this.pending.findIndex((s) => s >= want);
      if (k < 0) k = this.pending.length - 1;
      const [fine] = this.pending.splice(k, 1);
      if (this.runs.filling !== null) yield* this.runs.filling;
      const level = yield* this.rastered(fine, this.runs.chunks);
      if (fine === this.provisional) {
        this.levels = this.levels.filter((l) => l.scale > fine);
        this.provisional = 0;
      }
      this.levels.push(level);
      this.levels.sort((a, b) => a.scale - b.scale);
      made();
    }
  }

  // The coarsest level at least as fine as k device pixels per diagram
  // pixel, or null: then the direct drawing is needed (always where the
  // view's scale shows text).
  levelFor(k, scale) {
    if (this.textual || scale >= NAMES_SCALE) return null;
    for (const level of this.levels) if (k <= level.scale) return level;
    // Until the level the load stood in for is made, the load's serves.
    if (this.provisional !== 0 && this.levels.length > 0 && k <= this.provisional) return this.levels[this.levels.length - 1];
    return null;
  }

  // Draws the level's tiles that meet the view r at k.
  draw(ctx, level, r, k) {
    const f = k / level.scale;
    const sx = (r.x0 - this.ox) * level.scale;
    const sy = (r.y0 - this.oy) * level.scale;
    const left = sx;
    const right = sx + (r.x1 - r.x0) * level.scale;
    ctx.imageSmoothingEnabled = true;
    for (const tile of level.tiles) {
      if (tile.x > right || tile.x + tile.canvas.width < left) continue;
      ctx.setTransform(f, 0, 0, f, (tile.x - sx) * f, -sy * f);
      ctx.drawImage(tile.canvas, 0, 0);
    }
  }

  // Draws level 0 whole into the rectangle (x, y, w, h) of ctx.
  drawWhole(ctx, x, y, w, h) {
    const level = this.levels[0];
    for (const tile of level.tiles) {
      ctx.drawImage(tile.canvas, x + (tile.x / level.w) * w, y, (tile.canvas.width / level.w) * w, h);
    }
  }
}
