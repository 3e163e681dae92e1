// A picture (pictures.js) as a standalone SVG document: the painter's own
// calls written by the SVG context, in a document that opens in a browser
// and in an SVG editor at the picture's size in CSS pixels.

import {Painter} from "./painter.js";
import {SvgContext, svgNumber, xmlText} from "./svg_context.js";

// colours: a palette (colours.js); title: the document's title; background:
// false leaves the ground out (a printed page's paper shows instead).
export function svgDocument(picture, colours, { title = "", background = true } = {}) {
  const g = new SvgContext();
  const p = new Painter(g, picture.source, picture.family, colours);
  p.begin(picture.x0, picture.y0, picture.scale, picture.w, picture.h);
  picture.paint(p);
  const w = svgNumber(picture.w);
  const h = svgNumber(picture.h);
  const parts = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<svg xmlns="http://www.w3.org/2000/svg" width="' + svgNumber(picture.w * picture.scale) + '" height="' +
      svgNumber(picture.h * picture.scale) + '" viewBox="0 0 ' + w + " " + h +
      '" font-family="sans-serif" stroke-miterlimit="10">',
  ];
  if (title !== "") parts.push("<title>" + xmlText(title) + "</title>");
  if (background) parts.push('<rect width="' + w + '" height="' + h + '" fill="' + colours.background + '"/>');
  const elements = g.elements();
  if (elements !== "") parts.push(elements);
  parts.push("</svg>", "");
  return parts.join("\n");
}
