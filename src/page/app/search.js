// The search field, the count of matches and the list of results: the
// prototypes by name, then the slots by name, both ranked; Up and Down move
// through them, Enter takes one, Escape closes the list.

import {slotLine} from "./member_index.js";
import {collapse} from "./shown_text.js";

const RESULTS_SHOWN = 300;
const PAGE_STEP = 10; // results Page Up and Page Down move by

const NUMBER = new Intl.NumberFormat("en-US");
const plural = (n, one, many) => `${NUMBER.format(n)} ${n === 1 ? one : many}`;

// Search: the field (a combobox), the count and the results (a listbox).
export class Search {
  // finder, members: the searches by name and by slot (name_search.js,
  // member_index.js); on: {pick(box), pickSlot(box, line), leave(): the
  // keyboard goes back to the drawing, hidden(box): whether the filters
  // hide it, typed(): the text changed}.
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
    // One listener for every row: a row's index is in its id.
    this.results.addEventListener("click", (event) => {
      const row = event.target instanceof Element ? event.target.closest("[role=option]") : null;
      if (row !== null) this.pick(Number(row.id.slice("result-".length)));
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
    this.on.typed();
    this.rows = [];
    if (text === "") {
      this.results.replaceChildren();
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
    const list = document.createDocumentFragment();
    this.rows.forEach((row, k) => {
      if (row.line >= 0 && heading) {
        heading = false;
        const h = document.createElement("div");
        h.className = "heading";
        h.setAttribute("role", "presentation");
        h.textContent = "Slots";
        list.append(h);
      }
      row.element = this.option(row, k);
      list.append(row.element);
    });
    this.results.scrollTop = 0; // before the new rows: no layout of them on the way
    this.results.replaceChildren(list);
    const total = nameCount + (slots ? slots.count : 0);
    const parts = [plural(nameCount, "name", "names")];
    if (slots) parts.push(plural(slots.count, "slot", "slots"));
    let said = this.rows.length < total
      ? `${NUMBER.format(this.rows.length)} of ${NUMBER.format(total)} shown; type more`
      : parts.join(", ");
    if (!slots) said += "; slots still being read";
    this.count.textContent = said;
    this.count.hidden = false;
    this.results.hidden = this.rows.length === 0;
    this.field.setAttribute("aria-expanded", String(!this.results.hidden));
    this.highlight(this.rows.length > 0 ? 0 : -1, false);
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
    return button;
  }

  // The row the keyboard is on: shown as such, and named to assistive
  // technology as the field's active descendant; scrolled into view when
  // the keys moved to it.
  highlight(k, scroll) {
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
    if (scroll) row.element.scrollIntoView({ block: "nearest" });
  }

  key(event) {
    const open = !this.results.hidden;
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: PAGE_STEP, PageUp: -PAGE_STEP };
    if (open && Object.hasOwn(moves, event.key)) {
      event.preventDefault();
      this.highlight(Math.max(0, Math.min(this.rows.length - 1, this.active + moves[event.key])), true);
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
