// The search field, the count of matches and the list of results: the
// prototypes by name, then the slots by name, both ranked; Up and Down move
// through them, Enter takes one, Escape closes the list.

import {slotLine} from "./member_index.js";
import {collapse} from "./shown_text.js";

const RESULTS_SHOWN = 300;
const PAGE_STEP = 10; // results Page Up and Page Down move by

const plural = (n, one, many) => `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;

// Search: the field (a combobox), the count and the results (a listbox).
export class Search {
  // finder, members: the searches by name and by slot (name_search.js,
  // member_index.js); on: {pick(box), pickSlot(box, line), leave(): the
  // keyboard goes back to the drawing, hidden(box): whether the filters
  // hide it}.
  constructor(diagram, finder, members, on) {
    this.d = diagram;
    this.finder = finder;
    this.members = members;
    this.on = on;
    this.field = document.getElementById("search");
    this.count = document.getElementById("count");
    this.results = document.getElementById("results");
    this.rows = []; // {box, line (-1 for a name), element}
    this.active = -1;
    this.membersReady = false;
    this.field.addEventListener("input", () => this.update());
    this.field.addEventListener("keydown", (event) => this.key(event));
    this.field.addEventListener("focus", () => {
      if (this.field.value !== "" && this.results.hidden) this.update();
    });
  }

  // The slots can be searched from now on.
  slotsReady() {
    this.membersReady = true;
    if (this.field.value !== "" && !this.results.hidden) this.update();
  }

  update() {
    const t0 = performance.now();
    const text = this.field.value;
    this.rows = [];
    this.results.replaceChildren();
    if (text === "") {
      this.close();
      return;
    }
    const names = this.finder.search(text, RESULTS_SHOWN);
    for (const box of names.boxes) this.rows.push({ box, line: -1 });
    let slots = null;
    if (this.membersReady) {
      slots = this.members.search(text, RESULTS_SHOWN - this.rows.length);
      for (const { box, line } of slots.slots) this.rows.push({ box, line });
    }
    this.draw(names.count, slots);
    performance.measure("search", { start: t0, end: performance.now() });
  }

  draw(nameCount, slots) {
    let heading = true;
    this.rows.forEach((row, k) => {
      if (row.line >= 0 && heading) {
        heading = false;
        const h = document.createElement("div");
        h.className = "heading";
        h.setAttribute("role", "presentation");
        h.textContent = "Slots";
        this.results.append(h);
      }
      row.element = this.option(row, k);
      this.results.append(row.element);
    });
    const total = nameCount + (slots ? slots.count : 0);
    const parts = [plural(nameCount, "name", "names")];
    if (slots) parts.push(plural(slots.count, "slot", "slots"));
    let said = this.rows.length < total
      ? `${this.rows.length.toLocaleString("en-US")} of ${total.toLocaleString("en-US")} shown; type more`
      : parts.join(", ");
    if (!slots) said += "; slots still being read";
    this.count.textContent = said;
    this.count.hidden = false;
    this.results.hidden = this.rows.length === 0;
    this.field.setAttribute("aria-expanded", String(!this.results.hidden));
    this.highlight(this.rows.length > 0 ? 0 : -1);
  }

  option(row, k) {
    const button = document.createElement("button");
    button.type = "button";
    button.tabIndex = -1;
    button.id = "result-" + k;
    button.setAttribute("role", "option");
    button.className = row.line < 0 ? "name" : "member";
    const name = collapse(this.d.names[row.box]) || "(no name)";
    if (row.line < 0) {
      button.textContent = name;
    } else {
      const slot = slotLine(this.d, row.box, row.line);
      button.append(part("slot", slot), part("owner", name));
      button.setAttribute("aria-label", `${slot} in ${name}`);
    }
    if (this.on.hidden(row.box)) button.append(part("mark", "hidden"));
    button.addEventListener("click", () => this.pick(k));
    return button;
  }

  // The row the keyboard is on: shown as such, and named to assistive
  // technology as the field's active descendant.
  highlight(k) {
    if (this.active >= 0 && this.rows[this.active]?.element) {
      this.rows[this.active].element.setAttribute("aria-selected", "false");
    }
    this.active = k;
    const row = this.rows[k];
    if (!row) {
      this.field.removeAttribute("aria-activedescendant");
      return;
    }
    row.element.setAttribute("aria-selected", "true");
    this.field.setAttribute("aria-activedescendant", row.element.id);
    row.element.scrollIntoView({ block: "nearest" });
  }

  key(event) {
    const open = !this.results.hidden;
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: PAGE_STEP, PageUp: -PAGE_STEP };
    if (open && Object.hasOwn(moves, event.key)) {
      event.preventDefault();
      this.highlight(Math.max(0, Math.min(this.rows.length - 1, this.active + moves[event.key])));
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (open && this.active >= 0) this.pick(this.active);
    } else if (event.key === "Escape") {
      event.preventDefault();
      if (this.field.value === "") this.on.leave();
      else this.clear();
    }
    event.stopPropagation();
  }

  // Takes row k: the list closes and the keyboard goes to the drawing, so
  // that the next keys act on the choice.
  pick(k) {
    const row = this.rows[k];
    if (!row) return;
    this.close();
    if (row.line < 0) this.on.pick(row.box);
    else this.on.pickSlot(row.box, row.line);
    this.on.leave();
  }

  close() {
    this.results.hidden = true;
    this.count.hidden = true;
    this.field.setAttribute("aria-expanded", "false");
    this.field.removeAttribute("aria-activedescendant");
  }

  clear() {
    this.field.value = "";
    this.update();
  }

  // The marks of hidden prototypes, after the filters changed.
  refresh() {
    if (!this.results.hidden) this.update();
  }
}

function part(name, text) {
  const span = document.createElement("span");
  span.className = name;
  span.textContent = text;
  return span;
}
