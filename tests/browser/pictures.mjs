// Comparing pictures of the same view: where a box's frame lies in an image
// (a canvas capture, an exported PNG, an SVG rendered by rsvg-convert or a
// browser), found from the pixels alone, and the pixels themselves.
import {spawnSync} from "node:child_process";
import {decodePng, lightness} from "./png.mjs";

export {decodePng};

// The centre of the dark line that crosses a scan of the image: along the
// axis ("x": a row, "y": a column) at the other coordinate `across`,
// within `reach` pixels of `at`. Null when nothing there is dark.
export function lineAt(image, axis, at, across, reach = 3) {
  const samples = [];
  for (let p = Math.floor(at - reach); p <= Math.ceil(at + reach); p++) {
    samples.push([p, axis === "x" ? lightness(image, p, across) : lightness(image, across, p)]);
  }
  const darkest = Math.min(...samples.map(([, v]) => v));
  if (darkest > 200) return null;
  // The pixels at least half as dark as the darkest, weighted by darkness.
  const cut = (darkest + 255) / 2;
  let sum = 0;
  let weight = 0;
  for (const [p, v] of samples) {
    if (v > cut) continue;
    sum += (p + 0.5) * (255 - v);
    weight += 255 - v;
  }
  return sum / weight;
}

// A box's four edges as the image shows them, for a box expected at {x, y,
// width, height} (the image's pixels): each edge scanned 6 pixels in from
// a corner, clear of the texts and of the arrows' ends.
export function frameIn(image, b, ratio = 1) {
  const inset = 6 * ratio;
  const reach = 3 * ratio;
  return {
    left: lineAt(image, "x", b.x, Math.round(b.y + inset), reach),
    right: lineAt(image, "x", b.x + b.width, Math.round(b.y + inset), reach),
    top: lineAt(image, "y", b.y, Math.round(b.x + inset), reach),
    bottom: lineAt(image, "y", b.y + b.height, Math.round(b.x + inset), reach),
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
