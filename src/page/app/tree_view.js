// A tree panel: a WAI-ARIA tree whose row elements exist only for the rows
// in view, over a model that says what the rows hold (outline.js,
// folders.js).

const ROW_HEIGHT = 24; // px, fixed, so a row's place is its index times this
const ROW_SPARE = 4; // rows made above and below the view
const INDENT_LEVELS = 12; // deeper rows indent no further and show their level
const INDENT = 14; // px a level

// A row: one place a node of the model is shown. key: the model's node;
// leaf: nothing can open under it; mark: a note the model puts after its
// label; parent: the row it is under (null for a root); pos, size: its place
// among its siblings; kids: its rows once made (kept when it closes, so that
// reopening it finds them as they were); index: its place among the rows
// shown (stale once hidden: see shown()).
function makeRow(node, parent, pos, size) {
  return {
    key: node.key, leaf: node.leaf, mark: node.mark || "", parent, pos, size,
    level: parent ? parent.level + 1 : 1, kids: null, open: false, index: -1,
  };
}

function makeRows(nodes, parent) {
  return nodes.map((node, pos) => makeRow(node, parent, pos, nodes.length));
}

// TreeView: the rows of a model as a virtual list in one scrolling element.
// The model gives roots() and kids(row, isAbove) as arrays of {key, leaf,
// mark}, label(key), count(key) (a string, or null while it would cost more
// than this draw may spend: the view draws again next frame), beginDraw()
// and activate(row), for Enter and clicks (unless isGroup(key), when given,
// says the row only gathers others: Enter then opens or closes it);
// onEscape is called for Escape.
export class TreeView {
  constructor(element, model, onEscape) {
    this.el = element;
    this.model = model;
    this.onEscape = onEscape;
    this.sizer = document.createElement("div");
    this.sizer.className = "sizer";
    this.el.replaceChildren(this.sizer);
    this.drawn = []; // the row elements in the document, in row order
    this.roots = makeRows(model.roots(), null);
    this.rootByKey = null;
    this.rows = [];
    this.cursor = null; // the row with the focus (aria-activedescendant)
    this.chosen = null; // the row shown selected (aria-selected)
    this.dirty = true;
    this.span = { first: 0, last: 0 };
    this.later = 0;
    this.el.addEventListener("keydown", (e) => this.key(e));
    this.el.addEventListener("click", (e) => this.click(e));
    this.el.addEventListener("scroll", () => this.draw());
    this.el.addEventListener("focus", () => this.focus());
    // A lone root starts open: one row would say little.
    const lone = this.roots.length === 1 ? this.roots[0] : null;
    if (lone !== null && !lone.leaf) {
      this.makeKids(lone, new Set([lone.key]));
      lone.open = true;
    }
    this.layout();
  }

  // --- the rows shown

  // Lists the rows shown, depth first with an explicit stack (a chain of
  // open rows can be far deeper than the call stack).
  layout() {
    const rows = [];
    const stack = [];
    for (let k = this.roots.length - 1; k >= 0; k--) stack.push(this.roots[k]);
    while (stack.length > 0) {
      const row = stack.pop();
      row.index = rows.length;
      rows.push(row);
      if (row.open) for (let k = row.kids.length - 1; k >= 0; k--) stack.push(row.kids[k]);
    }
    this.rows = rows;
    this.sizer.style.height = rows.length * ROW_HEIGHT + "px";
    this.dirty = true;
  }

  shown(row) {
    return row !== null && this.rows[row.index] === row;
  }

  // The keys of the row and the rows above it.
  above(row) {
    const keys = new Set();
    for (let r = row; r !== null; r = r.parent) keys.add(r.key);
    return keys;
  }

  makeKids(row, above) {
    if (row.kids === null) row.kids = makeRows(this.model.kids(row, (key) => above.has(key)), row);
  }

  expand(row) {
    if (row.leaf || row.open) return;
    this.makeKids(row, this.above(row));
    row.open = true;
    this.layout();
    this.draw();
  }

  collapse(row) {
    if (!row.open) return;
    row.open = false;
    for (let r = this.cursor; r !== null; r = r.parent) {
      if (r.parent === row) {
        this.cursor = row;
        break;
      }
    }
    this.layout();
    this.draw();
  }

  // Opens the rows down a path of keys from a root and returns the last
  // row of it (or the deepest one found); one layout for the whole path.
  openPath(keys) {
    if (this.rootByKey === null) this.rootByKey = new Map(this.roots.map((r) => [r.key, r]));
    let row = this.rootByKey.get(keys[0]);
    if (row === undefined) return null;
    const above = new Set([row.key]);
    for (let j = 1; j < keys.length && !row.leaf; j++) {
      this.makeKids(row, above);
      const next = row.kids.find((r) => r.key === keys[j]);
      if (next === undefined) break;
      row.open = true;
      row = next;
      above.add(row.key);
    }
    this.layout();
    return row;
  }

  // --- cursor and choice

  // The row the reader chose, shown selected, with the cursor on it and
  // scrolled into view (null: none).
  choose(row) {
    this.chosen = row;
    if (row !== null) {
      this.cursor = row;
      this.scrollTo(row, true);
    }
    this.dirty = true;
    this.draw();
  }

  moveTo(index) {
    if (this.rows.length === 0) return;
    const row = this.rows[Math.max(0, Math.min(this.rows.length - 1, index))];
    this.cursor = row;
    this.scrollTo(row, false);
    this.dirty = true;
    this.draw();
  }

  // Brings the row into view, in the middle when it is far.
  scrollTo(row, centre) {
    const el = this.el;
    const top = row.index * ROW_HEIGHT;
    const height = el.clientHeight;
    if (top >= el.scrollTop && top + ROW_HEIGHT <= el.scrollTop + height) return;
    const far = top < el.scrollTop - height || top > el.scrollTop + 2 * height;
    if (centre || far) el.scrollTop = top - (height - ROW_HEIGHT) / 2;
    else if (top < el.scrollTop) el.scrollTop = top;
    else el.scrollTop = top + ROW_HEIGHT - height;
  }

  focus() {
    if (this.shown(this.cursor)) return;
    this.cursor = this.shown(this.chosen) ? this.chosen : this.rows[0] || null;
    this.dirty = true;
    this.draw();
  }

  activate(row) {
    if (this.model.isGroup?.(row.key)) {
      this.cursor = row;
      if (row.open) this.collapse(row);
      else this.expand(row);
      return;
    }
    this.chosen = row;
    this.cursor = row;
    this.dirty = true;
    this.draw();
    this.model.activate(row);
  }

  // --- input

  // Every key pressed in the tree is the tree's: none reaches the page's
  // keys.
  key(e) {
    e.stopPropagation();
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === "Escape") {
      e.preventDefault();
      this.onEscape();
      return;
    }
    if (!this.shown(this.cursor)) this.focus();
    if (this.cursor === null) return;
    const actions = this.actions(this.cursor);
    if (Object.hasOwn(actions, e.key)) actions[e.key]();
    else if ([...e.key].length === 1 && e.key.trim() !== "") this.jump(e.key);
    else return;
    e.preventDefault();
  }

  // What each key does with the cursor on row.
  actions(row) {
    const page = Math.max(1, Math.floor(this.el.clientHeight / ROW_HEIGHT) - 1);
    return {
      ArrowDown: () => this.moveTo(row.index + 1),
      ArrowUp: () => this.moveTo(row.index - 1),
      PageDown: () => this.moveTo(row.index + page),
      PageUp: () => this.moveTo(row.index - page),
      Home: () => this.moveTo(0),
      End: () => this.moveTo(this.rows.length - 1),
      ArrowRight: () => (row.open ? this.moveTo(row.index + 1) : this.expand(row)),
      ArrowLeft: () => (row.open ? this.collapse(row) : row.parent && this.moveTo(row.parent.index)),
      Enter: () => this.activate(row),
    };
  }

  // A typed character: the next row whose label starts with it, any case,
  // going round from the end to the start.
  jump(typed) {
    const want = typed.toLowerCase();
    const n = this.rows.length;
    const from = this.shown(this.cursor) ? this.cursor.index : -1;
    for (let k = 1; k <= n; k++) {
      const row = this.rows[(from + k) % n];
      if (this.model.label(row.key).toLowerCase().startsWith(want)) {
        this.moveTo(row.index);
        return;
      }
    }
  }

  // A click on the triangle opens or closes; elsewhere on a row, it is
  // the row's Enter.
  click(e) {
    const element = e.target instanceof Element ? e.target.closest("[role=treeitem]") : null;
    if (element === null) return;
    const row = this.rows[Number(element.dataset.index)];
    if (row === undefined) return;
    if (e.target.closest(".toggle") && !row.leaf) {
      this.cursor = row;
      if (row.open) this.collapse(row);
      else this.expand(row);
    } else {
      this.activate(row);
    }
  }

  // --- drawing

  // Makes the elements of the rows in view (and a few around), and only
  // those; each draw's counting is bounded by the model, which says when
  // it left some for the next frame.
  draw() {
    const el = this.el;
    const height = el.clientHeight;
    if (height === 0) return; // hidden: drawn when shown
    const first = Math.max(0, Math.floor(el.scrollTop / ROW_HEIGHT) - ROW_SPARE);
    const last = Math.min(this.rows.length, Math.ceil((el.scrollTop + height) / ROW_HEIGHT) + ROW_SPARE);
    if (!this.dirty && first === this.span.first && last === this.span.last) return;
    this.dirty = false;
    this.span = { first, last };
    this.model.beginDraw();
    while (this.drawn.length > last - first) this.drawn.pop().remove();
    while (this.drawn.length < last - first) this.drawn.push(this.sizer.appendChild(this.rowElement()));
    let pending = false;
    for (let k = first; k < last; k++) pending = !this.fill(this.drawn[k - first], this.rows[k]) || pending;
    if (this.shown(this.cursor) && this.cursor.index >= first && this.cursor.index < last) {
      el.setAttribute("aria-activedescendant", this.drawn[this.cursor.index - first].id);
    } else {
      el.removeAttribute("aria-activedescendant");
    }
    if (pending) this.drawLater();
  }

  drawLater() {
    if (this.later) return;
    this.later = requestAnimationFrame(() => {
      this.later = 0;
      this.dirty = true;
      this.draw();
    });
  }

  rowElement() {
    const e = document.createElement("div");
    e.setAttribute("role", "treeitem");
    for (const part of ["toggle", "depth", "label", "mark", "count"]) {
      const span = document.createElement("span");
      span.className = part;
      if (part !== "label" && part !== "mark") span.setAttribute("aria-hidden", "true");
      e.append(span);
    }
    return e;
  }

  // Fills a row's element; false when its count is left for later.
  fill(e, row) {
    const m = this.model;
    e.id = this.el.id + "-row-" + row.index;
    e.dataset.index = String(row.index);
    e.style.top = row.index * ROW_HEIGHT + "px";
    e.style.paddingLeft = 6 + INDENT * Math.min(row.level - 1, INDENT_LEVELS) + "px";
    e.setAttribute("aria-level", String(row.level));
    e.setAttribute("aria-setsize", String(row.size));
    e.setAttribute("aria-posinset", String(row.pos + 1));
    e.setAttribute("aria-selected", String(row === this.chosen));
    if (row.leaf) e.removeAttribute("aria-expanded");
    else e.setAttribute("aria-expanded", String(row.open));
    e.classList.toggle("cursor", row === this.cursor);
    e.classList.toggle("group", Boolean(m.isGroup?.(row.key)));
    const [toggle, depth, label, mark, count] = e.children;
    toggle.textContent = row.leaf ? "" : row.open ? "\u25be" : "\u25b8";
    depth.textContent = row.level > INDENT_LEVELS + 1 ? String(row.level) : "";
    label.textContent = m.label(row.key);
    mark.textContent = row.mark;
    const n = m.count(row.key);
    count.textContent = n === null ? "\u2026" : n;
    return n !== null;
  }
}
