// The search field, the count of matches and the result buttons.

import {collapse} from "./shown_text.js";

const RESULTS_SHOWN = 300;

// Search: the field, the count and the result buttons.

export class Search {
  // names: one a box; finder: the search by name (name_search.js).
  constructor(names, finder, onPick) {
    this.names = names;
    this.finder = finder;
    this.onPick = onPick;
    this.field = document.getElementById("search");
    this.count = document.getElementById("count");
    this.results = document.getElementById("results");
    this.matches = [];
    this.field.addEventListener("input", () => this.update());
    this.field.addEventListener("keydown", (event) => this.key(event));
  }

  update() {
    const text = this.field.value;
    this.matches = text === "" ? [] : this.finder.find(text);
    this.results.replaceChildren();
    this.count.hidden = text === "";
    this.count.textContent = String(this.matches.length);
    for (const i of this.matches.slice(0, RESULTS_SHOWN)) this.results.append(this.button(i));
    this.results.hidden = this.matches.length === 0;
  }

  button(i) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = collapse(this.names[i]) || "(no name)";
    button.addEventListener("click", () => this.onPick(i));
    return button;
  }

  key(event) {
    if (event.key === "Enter") {
      event.preventDefault();
      if (this.matches.length > 0) this.onPick(this.matches[0]);
    } else if (event.key === "Escape") {
      event.preventDefault();
      this.clear();
    }
    event.stopPropagation();
  }

  clear() {
    this.field.value = "";
    this.update();
  }
}
