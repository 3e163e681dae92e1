// Printing: what is in view alone (the family view whole, or the part of
// the diagram in the window), as the SVG export draws it in the light
// colours on the page's paper, fitted to the page by page.css's print
// style, which hides the panels and buttons. A page wider than tall
// prints in landscape.

import {exportSVG} from "./view_export.js";

// PrintView: fills #print before the browser prints and empties it after.
export class PrintView {
  constructor(app) {
    this.app = app;
    this.holder = document.getElementById("print");
    window.addEventListener("beforeprint", () => this.prepare());
    window.addEventListener("afterprint", () => this.holder.replaceChildren());
  }

  prepare() {
    const text = exportSVG(this.app, { dark: false }, false);
    const doc = new DOMParser().parseFromString(text, "image/svg+xml");
    // Unreadable (it never is): the print style falls back to the canvas.
    if (doc.querySelector("parsererror") !== null) return;
    const svg = document.importNode(doc.documentElement, true);
    this.holder.replaceChildren(svg);
    this.holder.classList.toggle("landscape", Number(svg.getAttribute("width")) > Number(svg.getAttribute("height")));
  }
}
