// Light or dark: the system's choice (prefers-color-scheme), until the
// reader picks one with the toggle, which the page then keeps for this
// file (the browser's local storage, keyed by the file's path). A storage
// that refuses (disabled, full, or throwing on access, as some file://
// settings do) only means the choice lasts as long as the page.

import {PALETTES} from "./colours.js";

const STORAGE_PREFIX = "protodiag colours ";

// Theme: the palette in force, the document's data-theme (which page.css
// follows) and the toggle's state; onChange(palette) after each change
// (the first palette is the colours getter's).
export class Theme {
  constructor(onChange) {
    this.onChange = onChange;
    this.key = STORAGE_PREFIX + location.pathname;
    this.button = document.getElementById("theme");
    this.system = typeof matchMedia === "function" ? matchMedia("(prefers-color-scheme: dark)") : null;
    this.choice = readChoice(this.key);
    this.system?.addEventListener("change", () => {
      if (this.choice === null) this.apply();
    });
    this.button.addEventListener("click", () => this.toggle());
    this.show();
  }

  // "light" or "dark".
  get name() {
    if (this.choice !== null) return this.choice;
    return this.system?.matches ? "dark" : "light";
  }

  get colours() {
    return PALETTES[this.name];
  }

  toggle() {
    this.set(this.name === "dark" ? "light" : "dark");
  }

  // The reader's choice, kept for the file.
  set(name) {
    if (!Object.hasOwn(PALETTES, name)) return;
    this.choice = name;
    try {
      localStorage.setItem(this.key, name);
    } catch {
      // kept for this page only
    }
    this.apply();
  }

  apply() {
    this.show();
    this.onChange(PALETTES[this.name]);
  }

  show() {
    document.documentElement.dataset.theme = this.name;
    this.button.setAttribute("aria-pressed", String(this.name === "dark"));
  }
}

// The choice kept for the file, or null.
function readChoice(key) {
  try {
    const kept = localStorage.getItem(key);
    return Object.hasOwn(PALETTES, kept ?? "") ? kept : null;
  } catch {
    return null;
  }
}
