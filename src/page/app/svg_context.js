// An SVG writer behind the painter's drawing context (painter.js says what
// each call does): the exports draw with the very calls the screen draws
// with. Each call that paints becomes an element, in order, so later
// elements paint over earlier ones as later calls do on a canvas; a fill
// followed by a stroke of the same path (a box's paper and frame) is one
// element, as are consecutive lines of text in one style (a group).
//
// Coordinates are written in diagram pixels from the painter's origin, to
// a hundredth of a pixel; the document's viewBox makes them CSS pixels
// (svg_document.js), so setScale writes nothing.

// The characters XML 1.0 allows: tab, line feed, carriage return, and
// every code point from U+0020 but the surrogates, U+FFFE and U+FFFF (a
// lone surrogate of a JavaScript string is one of those it forbids).
const FORBIDDEN = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;
const ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

// Any text as the content of an element or of an attribute in double
// quotes: what XML forbids left out, the markup characters escaped.
export function xmlText(text) {
  return String(text).replace(FORBIDDEN, "").replace(/[&<>"]/g, (c) => ESCAPES[c]);
}

// A coordinate or a length, to a hundredth of a pixel ("0" for -0).
export function svgNumber(v) {
  const r = Math.round(v * 100) / 100;
  return r === 0 ? "0" : String(r);
}

const n = svgNumber;

export class SvgContext {
  constructor() {
    this.out = [];
    this.path = [];
    this.pending = null; // a fill or a filled rectangle a stroke may join
    this.style = null; // the text calls' [size, ink]
    this.group = false; // whether a text group is open
  }

  setScale() {}

  beginPath() {
    this.flush();
    this.path = [];
  }

  moveTo(x, y) {
    this.flush();
    this.path.push("M" + n(x) + " " + n(y));
  }

  lineTo(x, y) {
    this.flush();
    this.path.push("L" + n(x) + " " + n(y));
  }

  rect(x, y, w, h) {
    this.flush();
    this.path.push("M" + n(x) + " " + n(y) + "h" + n(w) + "v" + n(h) + "h" + n(-w) + "Z");
  }

  fill(ink) {
    this.flush();
    if (this.path.length === 0) return;
    this.pending = { kind: "path", fill: ink };
  }

  stroke(ink, width, dash) {
    const fill = this.pending !== null && this.pending.kind === "path" ? this.pending.fill : "none";
    if (fill !== "none") this.pending = null;
    this.flush();
    if (this.path.length === 0) return;
    this.emit('<path d="' + this.path.join("") + '" fill="' + xmlText(fill) + '"' + strokeAttributes(ink, width, dash) +
      "/>");
  }

  fillRect(x, y, w, h, ink) {
    this.flush();
    this.pending = { kind: "rect", x, y, w, h, fill: ink };
  }

  strokeRect(x, y, w, h, ink, width) {
    const p = this.pending;
    const same = p !== null && p.kind === "rect" && p.x === x && p.y === y && p.w === w && p.h === h;
    const fill = same ? p.fill : "none";
    if (same) this.pending = null;
    this.flush();
    this.emit(rectElement(x, y, w, h, fill, strokeAttributes(ink, width, null)));
  }

  textStyle(size, ink) {
    this.flush();
    this.closeGroup();
    this.style = [size, ink];
  }

  text(s, x, y) {
    this.flush();
    if (!this.group) {
      const [size, ink] = this.style ?? [12, "#000000"];
      this.out.push('<g font-size="' + n(size) + '" fill="' + xmlText(ink) + '">');
      this.group = true;
    }
    this.out.push('<text x="' + n(x) + '" y="' + n(y) + '">' + xmlText(s) + "</text>");
  }

  // The elements written, in order.
  elements() {
    this.flush();
    this.closeGroup();
    return this.out.join("\n");
  }

  // --- its own

  emit(element) {
    this.closeGroup();
    this.out.push(element);
  }

  closeGroup() {
    if (!this.group) return;
    this.out.push("</g>");
    this.group = false;
  }

  // Writes a fill no stroke joined.
  flush() {
    const p = this.pending;
    if (p === null) return;
    this.pending = null;
    if (p.kind === "rect") this.emit(rectElement(p.x, p.y, p.w, p.h, p.fill, ""));
    else this.emit('<path d="' + this.path.join("") + '" fill="' + xmlText(p.fill) + '"/>');
  }
}

function strokeAttributes(ink, width, dash) {
  const dashed = dash === null ? "" : ' stroke-dasharray="' + dash.map(n).join(" ") + '"';
  return ' stroke="' + xmlText(ink) + '" stroke-width="' + n(width) + '"' + dashed;
}

function rectElement(x, y, w, h, fill, stroke) {
  return '<rect x="' + n(x) + '" y="' + n(y) + '" width="' + n(w) + '" height="' + n(h) + '" fill="' + xmlText(fill) +
    '"' + stroke + "/>";
}
