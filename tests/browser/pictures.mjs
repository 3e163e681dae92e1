// Comparing pictures of the same view: where a box's frame lies in an image
// (a canvas capture, an exported PNG, an SVG rendered by rsvg-convert or a
// browser), found from the pixels alone, and the pixels themselves.
import {spawnSync} from "node:child_process";
import {decodePng, lightness} from "./png.mjs";

export {decodePng};

// Where a dark line begins, met from inside a box: walking the image from
// `from` towards `to` (a row, axis "x", or a column, axis "y", at the other
// coordinate `across`), the first pixel darker than the paper and the
// background by half the ink's, as a coordinate of its far side. Null when
// none is.
export function edgeFrom(image, axis, from, to, across) {
  const step = to > from ? 1 : -1;
  for (let p = Math.round(from); step > 0 ? p <= to : p >= to; p += step) {
    const v = axis === "x" ? lightness(image, p, across) : lightness(image, across, p);
    if (v <= 200) return step > 0 ? p : p + 1;
  }
  return null;
}

// A box's four edges as the image shows them, for a box expected at {x, y,
// width, height} (the image's pixels): each met from inside the box, 6
// pixels in from a corner, clear of the texts and of the arrows' ends (and,
// met from inside, of a selection's outline around it).
export function frameIn(image, b, ratio = 1) {
  const inset = 6 * ratio;
  const reach = 4 * ratio;
  const row = Math.round(b.y + inset);
  const column = Math.round(b.x + inset);
  return {
    left: edgeFrom(image, "x", b.x + reach, b.x - reach, row),
    right: edgeFrom(image, "x", b.x + b.width - reach, b.x + b.width + reach, row),
    top: edgeFrom(image, "y", b.y + reach, b.y - reach, column),
    bottom: edgeFrom(image, "y", b.y + b.height - reach, b.y + b.height + reach, column),
  };
}

// The PNG rsvg-convert makes of an SVG file at its own size, or null when
// rsvg-convert is not installed.
export function rsvgRender(svgFile) {
  const run = spawnSync("rsvg-convert", ["--format", "png", svgFile], {maxBuffer: 1 << 28});
  if (run.error) return null;
  if (run.status !== 0) throw new Error(`rsvg-convert ${svgFile} exited ${run.status}: ${run.stderr}`);
  return decodePng(run.stdout);
}

export const hasRsvg = !spawnSync("rsvg-convert", ["--version"]).error;

// The colour of the pixel at (x, y), "#rrggbb".
export function pixel(image, x, y) {
  const p = 4 * (y * image.width + x);
  return "#" + [...image.rgba.subarray(p, p + 3)].map((v) => v.toString(16).padStart(2, "0")).join("");
}
