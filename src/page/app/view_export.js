// What is in view, taken away: the family view whole, or the part of the
// diagram in the window, as an SVG document or a PNG image, drawn by the
// painter through the same calls as the screen (pictures.js), in the light
// colours unless the dark ones are asked for.

import {CanvasContext} from "./canvas_context.js";
import {DARK, LIGHT} from "./colours.js";
import {Painter} from "./painter.js";
import {svgDocument} from "./svg_document.js";

// The largest PNG made: a side a canvas can hold in every browser, and an
// area whose pixels fit in a quarter of a gigabyte.
const PNG_SIDE = 16384;
const PNG_AREA = 64 * 1024 * 1024;

// The picture of what the app shows now (pictures.js).
export function currentPicture(app) {
  return app.ownView() ? app.familyView.picture() : app.renderer.picture(app.view);
}

function palette(options) {
  return options && options.dark ? DARK : LIGHT;
}

// What the document is called: the diagram's title and what it shows.
export function pictureTitle(app) {
  const what = app.mode === "family" ? "family of " + app.selectedName()
    : app.mode === "folder" ? "folder " + app.shortPath(app.folder) : "part of the diagram";
  return (app.d.title === "" ? "protodiag" : app.d.title) + ": " + what;
}

// options: {dark} (absent: the light colours); background false leaves the
// ground out.
export function exportSVG(app, options, background = true) {
  return svgDocument(currentPicture(app), palette(options), { title: pictureTitle(app), background });
}

// A Promise of the PNG Blob of the same picture at ratio device pixels a
// CSS pixel; rejected with a RangeError when the image would be too large.
export function exportPNG(app, ratio, options) {
  const picture = currentPicture(app);
  const r = Number(ratio);
  if (!(r > 0)) return Promise.reject(new RangeError("the pixel ratio must be a positive number"));
  const k = picture.scale * r;
  const w = Math.max(1, Math.round(picture.w * k));
  const h = Math.max(1, Math.round(picture.h * k));
  if (w > PNG_SIDE || h > PNG_SIDE || w * h > PNG_AREA) {
    return Promise.reject(new RangeError(`a PNG of ${w} \u00d7 ${h} pixels is too large; export the SVG instead`));
  }
  const colours = palette(options);
  const canvas = document.createElement("canvas");
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext("2d", { alpha: false });
  ctx.fillStyle = colours.background;
  ctx.fillRect(0, 0, w, h);
  const p = new Painter(new CanvasContext(ctx), picture.source, picture.family, colours);
  p.begin(picture.x0, picture.y0, k, picture.w, picture.h);
  picture.paint(p);
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("the browser made no PNG"))), "image/png");
  });
}

// A file name for what the app shows: the title's last part and the
// focus, in letters, digits, "-", "_" and "." only.
export function fileName(app, suffix) {
  const base = app.d.title.split("/").filter((part) => part !== "" && part !== ".").pop() || "diagram";
  const what = app.mode === "family" ? "family-" + app.selectedName()
    : app.mode === "folder" ? "folder-" + app.shortPath(app.folder) : "view";
  const safe = (base + "-" + what).replace(/[^A-Za-z0-9._-]+/g, "_").slice(0, 120);
  return safe + suffix;
}
