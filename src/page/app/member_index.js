// The search by member: the slots (attributes and methods) by name, ranked
// as names are (ranking.js) by the slot's name, then by the rank of the
// prototype's name. A slot is found by its box and its line: the line's
// place in the box's attribute lines followed by its method lines, as the
// box shows them.

import {IntList} from "./int_list.js";
import {MATCH_CLASSES, matchClass, rankOrder} from "./ranking.js";
import {collapse} from "./shown_text.js";
import {SlicedJob, sortInSlices} from "./sliced_work.js";

const BOX_STEP = 256; // boxes read between two yields
const POSTING_STEP = 65536; // slots sorted by name between two yields

// The name of a slot from its line as the box shows it: after the
// visibility sign, up to the argument list or the type.
export function slotName(line) {
  const start = line.length > 0 && "+-*".includes(line[0]) ? 1 : 0;
  let end = line.length;
  const paren = line.indexOf("(", start);
  const colon = line.indexOf(":", start);
  if (paren >= 0) end = paren;
  if (colon >= 0 && colon < end) end = colon;
  return line.slice(start, end).trim();
}

// Line `line` of box i as the box shows it, its attribute lines first.
export function slotLine(diagram, i, line) {
  const { attributes, methods } = diagram.boxLines(i);
  return line < attributes.length ? attributes[line] : methods[line - attributes.length];
}

// What a line shows, without the cost of the replacement where it has no
// white space to collapse.
function shownLine(raw) {
  return /[\t\r\n]| {2}|^ | $/.test(raw) ? collapse(raw) : raw;
}

// The narrowest array that holds every line number (boxes rarely have more
// than a few dozen slots).
function lineArray(lines) {
  let most = 0;
  for (let s = 0; s < lines.length; s++) most = Math.max(most, lines[s]);
  return most < 256 ? Uint8Array : most < 65536 ? Uint16Array : Int32Array;
}

// MemberIndex: every slot's name, the distinct names in rank order, and
// each name's slots in the order of their prototypes' rank; made in slices
// after the name search's own (nameSearch: name_search.js).
export class MemberIndex {
  // diagram: {count, attributes, methods} as the data block has them.
  constructor(diagram, nameSearch, options) {
    this.d = diagram;
    this.nameSearch = nameSearch;
    this.built = false;
    this.job = new SlicedJob(this.build(), options);
  }

  * build() {
    const ids = new Map();
    const names = [];
    const slotId = new IntList(1024);
    const slotBox = new IntList(1024);
    const slotLine = new IntList(1024);
    const boxes = this.nameSearch.ready().order;
    for (let k = 0; k < boxes.length; k++) {
      const i = boxes[k];
      let line = 0;
      for (const text of [this.d.attributes[i], this.d.methods[i]]) {
        if (text === "") continue;
        for (const raw of text.split("\n")) {
          const name = slotName(shownLine(raw)).toLowerCase();
          if (name !== "") {
            let id = ids.get(name);
            if (id === undefined) {
              id = names.length;
              ids.set(name, id);
              names.push(name);
            }
            slotId.push(id);
            slotBox.push(i);
            slotLine.push(line);
          }
          line++;
        }
      }
      if (k % BOX_STEP === BOX_STEP - 1) yield;
    }
    yield* this.byName(names, slotId.done(), slotBox.done(), slotLine.done());
  }

  // Each name's slots together (a stable counting sort, so in the order
  // read: by the prototypes' rank, then line), and the names in rank order.
  * byName(names, slotId, slotBox, slotLine) {
    const first = new Int32Array(names.length + 1);
    for (let s = 0; s < slotId.length; s++) {
      first[slotId[s] + 1]++;
      if (s % POSTING_STEP === POSTING_STEP - 1) yield;
    }
    for (let n = 0; n < names.length; n++) first[n + 1] += first[n];
    const fill = first.slice(0, names.length);
    this.box = new Int32Array(slotId.length);
    this.line = new (lineArray(slotLine))(slotId.length);
    for (let s = 0; s < slotId.length; s++) {
      const at = fill[slotId[s]]++;
      this.box[at] = slotBox[s];
      this.line[at] = slotLine[s];
      if (s % POSTING_STEP === POSTING_STEP - 1) yield;
    }
    this.first = first;
    this.names = names;
    const order = Int32Array.from({ length: names.length }, (_, n) => n);
    yield* sortInSlices(order, rankOrder(names, names));
    this.order = order;
    this.slotCount = slotId.length;
    this.built = true;
  }

  // Starts the slices (the name search's first); onDone, once over.
  index(onDone) {
    this.nameSearch.index(() => this.job.start());
    if (onDone) this.job.onDone(onDone);
  }

  ready() {
    this.job.finish();
    return this;
  }

  // The slots whose name holds text, in any case, ranked: {count, slots},
  // slots the first `limit` of them as {box, line}.
  search(text, limit = Infinity) {
    this.ready();
    const needle = String(text).toLowerCase();
    const classes = Array.from({ length: MATCH_CLASSES }, () => []);
    let count = 0;
    for (const n of this.order) {
      const c = matchClass(this.names[n], needle);
      if (c < 0) continue;
      classes[c].push(n);
      count += this.first[n + 1] - this.first[n];
    }
    const slots = [];
    for (const n of classes.flat()) {
      for (let s = this.first[n]; s < this.first[n + 1] && slots.length < limit; s++) {
        slots.push({ box: this.box[s], line: this.line[s] });
      }
      if (slots.length >= limit) break;
    }
    return { count, slots };
  }
}
