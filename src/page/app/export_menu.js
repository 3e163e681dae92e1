// The export menu under the finder (the Export button, or e): saves what
// is in view as SVG, PNG or PNG at twice the pixels, or prints it; in the
// dark colours when the reader ticks them (the page is dark then), else
// in the light ones.

import {saveBlob} from "./download.js";
import {exportPNG, exportSVG, fileName} from "./view_export.js";

// ExportMenu: the disclosure button, its panel, and what each item saves.
export class ExportMenu {
  constructor(app) {
    this.app = app;
    this.button = document.getElementById("export");
    this.menu = document.getElementById("export-menu");
    this.dark = document.getElementById("export-dark");
    this.status = document.getElementById("export-status");
    this.button.addEventListener("click", () => this.toggle(false));
    const on = (id, action) => document.getElementById(id).addEventListener("click", action);
    on("export-svg", () => this.saveSVG());
    on("export-png", () => this.savePNG(1));
    on("export-png2", () => this.savePNG(2));
    on("export-print", () => {
      this.close(false);
      window.print();
    });
    this.menu.addEventListener("keydown", (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      this.close(true);
    });
    // A press anywhere else closes it.
    document.addEventListener("pointerdown", (e) => {
      if (this.isOpen && !this.menu.contains(e.target) && !this.button.contains(e.target)) this.close(false);
    });
  }

  get isOpen() {
    return !this.menu.hidden;
  }

  // With focus, the first item takes the focus (from the key).
  toggle(focus) {
    if (this.isOpen) this.close(focus);
    else this.open(focus);
  }

  open(focus) {
    this.status.textContent = "";
    this.dark.parentElement.hidden = this.app.theme.name !== "dark";
    this.menu.hidden = false;
    this.button.setAttribute("aria-expanded", "true");
    if (focus) document.getElementById("export-svg").focus();
  }

  // With focus, the button takes the focus back.
  close(focus) {
    this.menu.hidden = true;
    this.button.setAttribute("aria-expanded", "false");
    if (focus) this.button.focus();
  }

  options() {
    return { dark: this.app.theme.name === "dark" && this.dark.checked };
  }

  saveSVG() {
    const text = exportSVG(this.app, this.options());
    this.saved(new Blob([text], { type: "image/svg+xml" }), fileName(this.app, ".svg"));
  }

  savePNG(ratio) {
    const name = fileName(this.app, ratio === 1 ? ".png" : "@" + ratio + "x.png");
    exportPNG(this.app, ratio, this.options()).then((blob) => this.saved(blob, name), (error) => {
      this.status.textContent = "Not saved: " + error.message;
    });
  }

  saved(blob, name) {
    saveBlob(blob, name);
    this.status.textContent = "Saved " + name;
  }
}
