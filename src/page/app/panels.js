// The side panel on the left: the hierarchy outline or the folder outline,
// one at a time, each made the first time it opens.

import {Folders} from "./folders.js";
import {Outline} from "./outline.js";
import {TreeView} from "./tree_view.js";

// Panels: opens and closes the two trees, and keeps both on the selected
// prototype.
export class Panels {
  constructor(app) {
    this.app = app;
    this.side = document.getElementById("side");
    this.title = this.side.querySelector(".title");
    this.trees = {
      outline: { element: document.getElementById("outline"), button: document.getElementById("show-outline"), view: null },
      folders: { element: document.getElementById("folders"), button: document.getElementById("show-folders"), view: null },
    };
    this.open = null;
    for (const name of Object.keys(this.trees)) {
      this.trees[name].button.addEventListener("click", () => this.toggle(name, true));
    }
    this.side.querySelector(".close").addEventListener("click", () => this.show(null, false));
    this.followFinder();
    // A taller window shows more rows.
    window.addEventListener("resize", () => {
      const view = this.open === null ? null : this.trees[this.open].view;
      if (view === null) return;
      view.dirty = true;
      view.draw();
    });
  }

  // Opens the panel named (null: closes it) and returns the one open. With
  // focus, the tree takes the focus (or the page does, when it closes).
  show(name, focus) {
    const wanted = Object.hasOwn(this.trees, name) ? name : null;
    const had = this.side.contains(document.activeElement);
    this.setOpen(wanted);
    if (wanted === null) {
      if (focus || had) document.activeElement?.blur();
      return null;
    }
    const tree = this.trees[wanted];
    if (tree.view === null) this.make(wanted);
    const view = tree.view;
    if (view.shown(view.chosen)) view.scrollTo(view.chosen, false);
    view.dirty = true;
    view.draw();
    if (focus) tree.element.focus();
    return wanted;
  }

  // Shows the one tree (or none) and its title and buttons; a fitted
  // view stays fitted, beside the panel or without it.
  setOpen(wanted) {
    const fitted = this.app.isFitted();
    this.open = wanted;
    this.side.hidden = wanted === null;
    for (const [key, tree] of Object.entries(this.trees)) {
      tree.element.hidden = key !== wanted;
      tree.button.setAttribute("aria-pressed", String(key === wanted));
    }
    if (wanted !== null) this.title.textContent = this.trees[wanted].element.getAttribute("aria-label");
    if (fitted) {
      this.app.view = this.app.fittedView();
      this.app.requestDraw();
    }
    this.app.writeAddress();
  }

  // The panel starts below the finder, whatever the finder shows (the
  // results, the family view's bar, the chips): nothing of one lies over
  // the other, and the tree shows as many rows as it has room for.
  followFinder() {
    const finder = document.getElementById("finder");
    const place = () => {
      this.side.style.top = Math.ceil(finder.getBoundingClientRect().bottom + 6) + "px";
      const view = this.open === null ? null : this.trees[this.open].view;
      if (view === null) return;
      view.dirty = true;
      view.draw();
    };
    new ResizeObserver(place).observe(finder);
    place();
  }

  // The trees again, as the filters now leave the hierarchy: the one open
  // is made at once, the other when it next opens.
  rebuild() {
    for (const tree of Object.values(this.trees)) {
      if (tree.view === null) continue;
      const fresh = tree.element.cloneNode(false); // without the old view's listeners
      tree.element.replaceWith(fresh);
      tree.element = fresh;
      tree.view = null;
    }
    this.outline = null;
    this.folders = null;
    if (this.open !== null) {
      const focused = this.side.contains(document.activeElement);
      this.show(this.open, focused);
    }
  }

  // The hierarchy outline's model, made once for the hierarchy the filters
  // leave (the hint reads it before the outline opens).
  outlineModel() {
    if (!this.outline) this.outline = new Outline(this.app.d, this.app.graph, (i) => this.app.choose(i));
    return this.outline;
  }

  // The root with the most descendants, the outline's first row: {box,
  // label, count}, or null when no root has any.
  topRoot() {
    const model = this.outlineModel();
    const i = model.topRoot();
    return i < 0 ? null : { box: i, label: model.label(i), count: model.counts[i] };
  }

  // How far from the window's left edge the side panel reaches (0 when closed).
  coveredWidth() {
    return this.side.hidden ? 0 : this.side.getBoundingClientRect().right;
  }

  toggle(name, focus) {
    return this.show(this.open === name ? null : name, focus);
  }

  // A key asks for a tree: it opens, or, open already, takes the focus; a
  // key never closes what the reader asked to see (Escape or × does).
  enter(name) {
    if (this.open !== name) return this.show(name, true);
    this.trees[name].element.focus();
    return name;
  }

  // Makes a tree and its first draw, which is measured
  // (performance.measure) for the benchmark.
  make(name) {
    const app = this.app;
    const tree = this.trees[name];
    const t0 = performance.now();
    if (name === "outline") {
      this.outlineModel();
      tree.view = new TreeView(tree.element, this.outline, () => this.show(null, true));
      if (app.family.selected >= 0) this.revealIn(app.family.selected);
    } else {
      tree.view = new TreeView(tree.element, this.folderModel(), () => this.show(null, true));
      if (app.family.selected >= 0) tree.view.choose(tree.view.openPath(this.folders.pathTo(app.family.selected)));
    }
    tree.view.draw();
    performance.measure(name + " first draw", { start: t0, end: performance.now() });
  }

  // The folder outline's model, made once for the filters in force (for its
  // tree, or for an address that lights a folder).
  folderModel() {
    const app = this.app;
    this.folders ??= new Folders(app.d, app.hidden, (i) => app.choose(i), (path, boxes) => app.lightFolder(path, boxes));
    return this.folders;
  }

  // The prototypes under the folder of that path (as the source paths
  // begin), or null when no folder has it.
  folderBoxes(path) {
    const folders = this.folderModel();
    const f = folders.path.indexOf(path);
    return f > 0 ? folders.boxesUnder(f) : null;
  }

  // The selection, shown in the trees made: in the outline, i's row, or
  // the first path down to it opened; in the folders, its file's row,
  // the folders above it opened; -1: none.
  reveal(i) {
    const folders = this.trees.folders.view;
    if (folders !== null) folders.choose(i < 0 ? null : folders.openPath(this.folders.pathTo(i)));
    if (this.trees.outline.view === null) return;
    if (i < 0) this.trees.outline.view.choose(null);
    else this.revealIn(i);
  }

  revealIn(i) {
    const view = this.trees.outline.view;
    const t0 = performance.now();
    const here = view.cursor;
    const row = here !== null && here.key === i && view.shown(here) ? here : view.openPath(this.outline.firstPath(i));
    view.choose(row);
    performance.measure("outline reveal", { start: t0, end: performance.now() });
  }
}
