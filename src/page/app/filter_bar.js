// The filters' controls: the Hide button and its bar (a name pattern, the
// isolated ones, the lit folder), and the chips that say what is hidden
// and each undo their part.

import {filterParts, normalFilter, withFolder} from "./filters.js";

// FilterBar: on: {current(): the filter in force, set(filter), lit(): the
// lit folder's path or null, hiddenCount(), short(path): a folder's path
// as shown, leave(): the keyboard goes back to the drawing}.
export class FilterBar {
  constructor(on) {
    this.on = on;
    const part = (id) => document.getElementById(id);
    this.button = part("show-filters");
    this.bar = part("filter-bar");
    this.pattern = part("hide-pattern");
    this.isolated = part("hide-isolated");
    this.lit = part("hide-lit");
    this.chips = part("chips");
    this.button.addEventListener("click", () => this.show(this.bar.hidden, true));
    this.pattern.addEventListener("keydown", (e) => this.key(e));
    this.pattern.addEventListener("change", () => this.setPattern());
    this.isolated.addEventListener("change", () => this.change({ isolated: this.isolated.checked }));
    this.lit.addEventListener("click", () => {
      const path = this.on.lit();
      if (path !== null) this.on.set(withFolder(this.on.current(), path));
    });
  }

  // h: the bar opens, or takes the keyboard when open.
  enter() {
    this.show(true, true);
  }

  show(open, focus) {
    this.bar.hidden = !open;
    this.button.setAttribute("aria-pressed", String(open));
    if (open && focus) this.pattern.focus();
  }

  key(e) {
    if (e.key === "Enter") {
      e.preventDefault();
      this.setPattern();
    } else if (e.key === "Escape") {
      e.preventDefault();
      this.show(false, false);
      this.on.leave();
    }
    e.stopPropagation();
  }

  setPattern() {
    this.change({ pattern: this.pattern.value });
  }

  change(fields) {
    const now = this.on.current() || {};
    this.on.set(normalFilter({ ...now, ...fields }));
  }

  // The controls and chips as the filter in force has them.
  update() {
    const filter = this.on.current();
    this.pattern.value = filter ? filter.pattern : "";
    this.isolated.checked = Boolean(filter?.isolated);
    const lit = this.on.lit();
    const why = lit === null ? "Hide a folder: light one in the folder outline (g) first" : "Hide " + this.on.short(lit);
    this.lit.disabled = lit === null;
    this.lit.title = why;
    this.lit.setAttribute("aria-label", why);
    this.drawChips(filter);
  }

  drawChips(filter) {
    const parts = filterParts(filter);
    this.chips.replaceChildren();
    this.chips.hidden = parts.length === 0;
    if (parts.length === 0) return;
    const said = document.createElement("span");
    said.className = "said";
    said.textContent = `${this.on.hiddenCount().toLocaleString("en-US")} hidden:`;
    this.chips.append(said);
    for (const p of parts) {
      const chip = document.createElement("button");
      chip.type = "button";
      chip.className = "chip";
      const text = p.kind === "folder" ? this.on.short(p.text) : p.text;
      chip.textContent = text + " \u00d7";
      chip.title = "Show again: " + text;
      chip.setAttribute("aria-label", "Show again: " + text);
      chip.addEventListener("click", () => this.on.set(p.without));
      this.chips.append(chip);
    }
  }
}
