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
    this.textLines("attributes", t.attributes);
    this.textLines("methods", t.methods);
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

  // Lines that draw nothing get no element.
  textLines(part, all) {
    const list = all.filter((line) => line !== "");
    const holder = this.part(part);
    holder.replaceChildren();
    holder.parentElement.hidden = list.length === 0;
    for (const line of list) {
      const div = document.createElement("div");
      div.textContent = line;
      holder.append(div);
    }
  }
}

function unique(list) {
  return Array.from(new Set(list));
}
