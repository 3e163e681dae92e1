// The details panel: the selected prototype's name, path, family and
// slots, as text only.

import {collapse} from "./shown_text.js";

const FAMILY_LISTED = 500;

// Details panel: the selected prototype's texts, as text only.

export class Details {
  constructor(root, diagram, onSelect) {
    this.root = root;
    this.d = diagram;
    this.onSelect = onSelect;
    this.part = (name) => root.querySelector("." + name);
  }

  clear() {
    this.root.hidden = true;
  }

  show(i) {
    const d = this.d;
    const t = d.boxLines(i);
    this.part("name").textContent = t.names.join(" ");
    this.part("path").textContent = d.path(i);
    this.links("parents", unique(d.parentsOf(i)));
    this.links("children", unique(d.childrenOf(i)));
    this.textLines("attributes", t.attributes, 0);
    this.textLines("methods", t.methods, t.attributes.length);
    this.root.hidden = false;
    this.root.scrollTop = 0;
  }

  links(part, boxes) {
    const holder = this.part(part);
    holder.replaceChildren();
    holder.parentElement.hidden = boxes.length === 0;
    for (const b of boxes.slice(0, FAMILY_LISTED)) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = collapse(this.d.names[b]) || "(no name)";
      button.addEventListener("click", () => this.onSelect(b));
      holder.append(button);
    }
    if (boxes.length > FAMILY_LISTED) {
      const more = document.createElement("span");
      more.className = "more";
      more.textContent = "and " + (boxes.length - FAMILY_LISTED) + " more";
      holder.append(more);
    }
  }

  // Lines that draw nothing get no element; each line knows its place
  // among the box's attribute and method lines (from first on).
  textLines(part, all, first) {
    const holder = this.part(part);
    holder.replaceChildren();
    holder.parentElement.hidden = all.every((line) => line === "");
    all.forEach((line, k) => {
      if (line === "") return;
      const div = document.createElement("div");
      div.textContent = line;
      div.dataset.line = String(first + k);
      holder.append(div);
    });
  }

  // Marks slot line `line` (as the member search counts them) and brings
  // it into view.
  mark(line) {
    for (const old of this.root.querySelectorAll(".marked")) old.classList.remove("marked");
    const div = this.root.querySelector(`[data-line="${Number(line)}"]`);
    if (div === null) return;
    div.classList.add("marked");
    div.scrollIntoView({ block: "nearest" });
  }
}

function unique(list) {
  return Array.from(new Set(list));
}
