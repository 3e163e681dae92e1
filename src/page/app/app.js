// The page's state: the mode (the whole diagram, the family view or a
// folder on its own) and each one's view, the selection and the choices,
// the family view's direction and depths, the lit folder, the filters, the
// address that holds them, the draws.

import {DEFAULT_DOWN, DEFAULT_UP, addressOf} from "./address.js";
import {FULL_TEXT_SCALE} from "./detail_levels.js";
import {Details} from "./details.js";
import {ExportMenu} from "./export_menu.js";
import {Family} from "./family.js";
import {FamilyBar} from "./family_bar.js";
import {familyMembers} from "./family_layout.js";
import {FamilyView} from "./family_view.js";
import {FilterBar} from "./filter_bar.js";
import {FilteredGraph} from "./filtered_graph.js";
import {hiddenBoxes, normalFilter, sameFilter} from "./filters.js";
import {boxesIn} from "./folders.js";
import {FOLDER_VIEW_MOST, FolderView} from "./folder_view.js";
import {Hint} from "./hint.js";
import {MemberIndex} from "./member_index.js";
import {NameSearch} from "./name_search.js";
import {Overview} from "./overview.js";
import {PageHistory} from "./page_history.js";
import {Panels} from "./panels.js";
import {PrintView} from "./print_view.js";
import {Renderer} from "./renderer.js";
import {Search} from "./search.js";
import {SlicedJob} from "./sliced_work.js";
import {Theme} from "./theme.js";
import {walkTo} from "./walk.js";

const MAX_SCALE = 16;
const OWN_BAR_ROOM = 40; // the family view's bar, or the folder view's, under the finder's buttons
// The address follows a moving view once it has rested this long: a drag or
// a wheel would otherwise rewrite it every frame, which browsers throttle.
const ADDRESS_DELAY_MS = 300;

export class App {
  // parts: what the renderer draws from (renderingParts), made at once
  // when not given; theme: the colours (made here when not given), whose
  // changes the page must pass to setColours.
  constructor(diagram, parts = undefined, theme = new Theme((colours) => this.setColours(colours))) {
    this.d = diagram;
    this.finder = new NameSearch(diagram.names);
    this.members = new MemberIndex(diagram, this.finder);
    // The filters in force (filters.js), the boxes they hide (a flag a box,
    // or null) and the hierarchy they leave.
    this.filter = null;
    this.hidden = null;
    this.hiddenCount = 0;
    this.graph = new FilteredGraph(diagram, null);
    this.family = new Family(diagram);
    this.canvas = document.getElementById("diagram");
    this.theme = theme;
    this.renderer = new Renderer(this.canvas, diagram, this.family, this.theme.colours, parts);
    this.overview = new Overview(document.getElementById("overview"), this.renderer.bitmap, this.renderer.bounds,
      this.theme.colours);
    this.details = new Details(document.getElementById("details"), diagram, (i) => this.choose(i));
    this.search = new Search(diagram, this.finder, this.members, {
      pick: (i) => this.choose(i),
      pickSlot: (i, line) => {
        this.choose(i);
        this.details.mark(line);
      },
      leave: () => this.canvas.focus(),
      hidden: (i) => this.isHidden(i),
      typed: () => this.updateHint(),
    });
    this.familyView = new FamilyView(diagram, this.renderer);
    this.familyView.filtered = this.graph;
    this.folderView = new FolderView(diagram, this.familyView);
    this.filterBar = new FilterBar({
      current: () => this.filter,
      set: (filter) => this.setFilter(filter),
      lit: () => this.folder,
      hiddenCount: () => this.hiddenCount,
      short: (path) => this.shortPath(path),
      leave: () => this.canvas.focus(),
    });
    this.hint = new Hint((i) => this.choose(i));
    this.bar = new FamilyBar();
    this.pageHistory = new PageHistory();
    this.mode = "diagram";
    this.show = "both";
    this.up = DEFAULT_UP;
    this.down = DEFAULT_DOWN;
    this.boxStyle = "auto"; // the family view's boxes: "auto", "names" or "full"
    this.diagramView = { x: diagram.width / 2, y: diagram.height / 2, scale: 1 };
    this.familyViewAt = { x: 0, y: 0, scale: 1 };
    this.panels = new Panels(this);
    this.familyView.coveredLeft = () => this.panels.coveredWidth();
    this.familyView.coveredTop = () => this.finderBottom();
    this.familyView.coveredBottom = () => {
      const keys = document.getElementById("keys");
      return keys.checkVisibility() ? innerHeight - keys.getBoundingClientRect().top + 4 : 20;
    };
    this.familyView.detailsShown = () => !this.details.root.hidden;
    this.exportMenu = new ExportMenu(this);
    this.printView = new PrintView(this);
    this.pending = 0;
    this.pushEntry = false;
    // The side panel the page opens with (start.js), and whether the
    // address is being read (nothing is written then: at start-up, until
    // the address has been read once).
    this.defaultPanel = null;
    this.reading = true;
    this.addressTimer = 0;
    // The lit folder's path in the folder outline (or the folder shown on
    // its own), or null.
    this.folder = null;
    // The finer bitmaps being made (refineLater), or null, and how their
    // slices are scheduled (sliced_work.js; start.js sets it).
    this.refining = null;
    this.schedule = undefined;
    this.resize();
    this.view = this.fittedView();
  }

  // --- view

  // Whether the mode lays something out on its own (a family, a folder)
  // in the family view's canvas and view.
  ownView() {
    return this.mode !== "diagram";
  }

  // The view of the current mode's drawing.
  get view() {
    return this.ownView() ? this.familyViewAt : this.diagramView;
  }

  set view(v) {
    if (this.ownView()) this.familyViewAt = v;
    else this.diagramView = v;
  }

  // Fitted: the whole diagram in the part of the window the side panel
  // leaves free.
  fitScale() {
    if (this.ownView()) return this.familyView.fitScale();
    const b = this.renderer.bounds;
    const r = this.renderer;
    const free = Math.max(1, r.cssWidth - this.panels.coveredWidth());
    return Math.min(free / (b.x1 - b.x0), r.cssHeight / (b.y1 - b.y0));
  }

  clampScale(scale) {
    const low = Math.min(this.fitScale() / 4, 1);
    return Math.min(MAX_SCALE, Math.max(low, scale));
  }

  fittedView() {
    if (this.ownView()) return this.familyView.fittedView();
    const b = this.renderer.bounds;
    const scale = this.fitScale();
    return { x: (b.x0 + b.x1) / 2 - this.panels.coveredWidth() / 2 / scale, y: (b.y0 + b.y1) / 2, scale };
  }

  fit() {
    return this.setView(this.fittedView());
  }

  isFitted() {
    const f = this.fittedView();
    const v = this.view;
    return Math.abs(v.scale - f.scale) <= 1e-9 * f.scale && v.x === f.x && v.y === f.y;
  }

  setView(v) {
    const x = Number(v.x);
    const y = Number(v.y);
    const scale = Number(v.scale);
    if (Number.isFinite(x)) this.view.x = x;
    if (Number.isFinite(y)) this.view.y = y;
    if (Number.isFinite(scale) && scale > 0) this.view.scale = Math.min(MAX_SCALE, scale);
    const t0 = performance.now();
    this.drawNow();
    this.renderer.flush();
    return performance.now() - t0;
  }

  drawNow() {
    if (this.pending) cancelAnimationFrame(this.pending);
    this.pending = 0;
    this.noteView();
    const t0 = performance.now();
    if (this.ownView()) {
      this.familyView.draw(this.view);
      return performance.now() - t0;
    }
    this.renderer.draw(this.view);
    const sel = this.family.selected;
    const d = this.d;
    const mark = sel >= 0 ? { x: d.x[sel] + d.w[sel] / 2, y: d.y[sel] + d.h[sel] / 2 } : null;
    this.overview.draw(this.renderer.visible(this.view), mark);
    return performance.now() - t0;
  }

  requestDraw() {
    if (this.pending) return;
    this.pending = requestAnimationFrame(() => {
      this.pending = 0;
      this.drawNow();
    });
  }

  resize() {
    this.renderer.resize();
    this.overview.resize();
  }

  // The page's colours changed (theme.js).
  setColours(colours) {
    this.renderer.setColours(colours);
    this.overview.setColours(colours, this.renderer.bitmap);
    this.drawNow();
    this.refineLater();
  }

  toDiagram(px, py) {
    const v = this.view;
    const r = this.renderer;
    return { x: v.x + (px - r.cssWidth / 2) / v.scale, y: v.y + (py - r.cssHeight / 2) / v.scale };
  }

  // Zooms keeping the diagram point under (px, py) where it is.
  zoomAt(px, py, factor) {
    const p = this.toDiagram(px, py);
    const scale = this.clampScale(this.view.scale * factor);
    const r = this.renderer;
    this.view.scale = scale;
    this.view.x = p.x - (px - r.cssWidth / 2) / scale;
    this.view.y = p.y - (py - r.cssHeight / 2) / scale;
    this.requestDraw();
  }

  // The wheel in the family or folder view scrolls a drawing taller than
  // the window.
  wheelScrolls() {
    return this.ownView() && this.familyView.scrolls(this.view.scale);
  }

  scrollBy(dx, dy) {
    this.view = this.familyView.scrolled(this.view, dx, dy);
    this.requestDraw();
  }

  panBy(dx, dy) {
    this.view.x -= dx / this.view.scale;
    this.view.y -= dy / this.view.scale;
    this.requestDraw();
  }

  // --- selection

  // Selects box i (replacing the address's entry, or adding one after
  // choose()); in the family view it becomes the focus, and a folder on
  // its own gives way to its family.
  selectBox(i, centre) {
    if (i < 0 || i >= this.d.count) return;
    this.family.select(i);
    this.folder = null;
    this.panels.reveal(i);
    this.details.show(i);
    this.updateBar();
    if (this.ownView()) {
      this.showFamily();
    } else if (centre) {
      this.centreOn(i);
    } else {
      this.requestDraw();
    }
    this.writeAddress();
  }

  // A deliberate choice (Enter in search, an outline's row, a link in the
  // details, a box of the family view): selects the prototype and adds a
  // history entry, so Back returns to what was shown before.
  choose(i) {
    if (i < 0 || i >= this.d.count) return;
    this.settleAddress();
    this.pushEntry = true;
    this.selectBox(i, true);
  }

  clearSelection() {
    if (this.ownView()) this.leaveFamily();
    this.family.clear();
    this.folder = null;
    this.panels.reveal(-1);
    this.details.clear();
    this.updateBar();
    this.writeAddress();
    this.requestDraw();
  }

  // Lights a folder's prototypes, dims the rest and fits the view to them,
  // in the whole diagram.
  lightFolder(path, boxes) {
    if (this.ownView()) this.leaveFamily();
    this.family.light(boxes);
    this.folder = path;
    this.details.clear();
    this.updateBar();
    this.fitBoxes(boxes);
    this.writeAddress();
  }

  // Fits the view to the boxes in the part of the window the side panel
  // leaves free, no closer than 1:1.
  fitBoxes(boxes) {
    if (boxes.length === 0) {
      this.requestDraw();
      return;
    }
    this.setView(this.boxesView(boxes));
  }

  // The view that fits the boxes (fitBoxes).
  boxesView(boxes) {
    const d = this.d;
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const i of boxes) {
      x0 = Math.min(x0, d.x[i]);
      y0 = Math.min(y0, d.y[i]);
      x1 = Math.max(x1, d.x[i] + d.w[i]);
      y1 = Math.max(y1, d.y[i] + d.h[i]);
    }
    const r = this.renderer;
    const left = this.panels.coveredWidth();
    const free = Math.max(1, r.cssWidth - left);
    const scale = this.clampScale(Math.min(1, (0.9 * free) / (x1 - x0 + 40), (0.9 * r.cssHeight) / (y1 - y0 + 40)));
    return { x: (x0 + x1) / 2 - left / 2 / scale, y: (y0 + y1) / 2, scale };
  }

  selectName(name) {
    if (name === null || name === undefined || name === "") {
      this.clearSelection();
      return true;
    }
    const i = this.d.indexOfName(String(name));
    if (i < 0) return false;
    this.selectBox(i, true);
    return true;
  }

  selectedName() {
    return this.family.selected >= 0 ? this.d.names[this.family.selected] : null;
  }

  // Centres the box, zooming in when its text would not be legible.
  centreOn(i) {
    this.setView(this.centredView(i, this.view.scale));
  }

  // The view centreOn moves to from a view at scale `from`.
  centredView(i, from) {
    const d = this.d;
    const r = this.renderer;
    let scale = from;
    if (scale < FULL_TEXT_SCALE) {
      scale = Math.min(1, (0.8 * r.cssWidth) / d.w[i], (0.8 * r.cssHeight) / d.h[i]);
    }
    return { x: d.x[i] + d.w[i] / 2, y: d.y[i] + d.h[i] / 2, scale };
  }

  // --- the family view and the whole diagram

  // The depths the family view lays out with, the direction applied.
  depths() {
    return {
      up: this.show === "descendants" ? 0 : this.up,
      down: this.show === "ancestors" ? 0 : this.down,
    };
  }

  // Lays out and draws the selection's family, opening at its view.
  showFamily() {
    const { up, down } = this.depths();
    this.familyView.open(this.family.selected, up, down, this.boxStyle);
    this.mode = "family";
    this.view = this.familyView.openingView();
    this.overview.canvas.hidden = true;
    this.updateBar();
    this.drawNow();
  }

  // A folder's prototypes (those the filters leave) laid out on their own;
  // false when it has none, or more than a folder view holds.
  showFolder(path) {
    const members = boxesIn(this.d, path).filter((i) => !this.isHidden(i));
    if (members.length === 0 || members.length > FOLDER_VIEW_MOST) return false;
    this.family.clear();
    this.details.clear();
    this.folder = path;
    this.mode = "folder";
    this.view = this.folderView.open(members, this.boxStyle);
    this.overview.canvas.hidden = true;
    this.updateBar();
    this.drawNow();
    this.renderer.flush();
    return true;
  }

  // The folder shown on its own: what protodiag.shown() says of it.
  folderShown() {
    const all = boxesIn(this.d, this.folder);
    return this.folderView.shown(this.view, all.filter((i) => this.isHidden(i)).length);
  }

  // The same family laid out again (a bundle opened, boxes switched),
  // keeping the view where it is.
  relayout() {
    const { up, down } = this.depths();
    this.familyView.build(this.family.selected, up, down, this.familyView.scene.namesOnly);
    this.updateBar();
    this.drawNow();
    this.writeAddress();
  }

  // Back to the whole diagram, centred on the focus, or with the folder
  // that was on its own lit.
  leaveFamily() {
    const folder = this.mode === "folder" ? this.folder : null;
    this.mode = "diagram";
    this.overview.canvas.hidden = false;
    this.updateBar();
    if (folder !== null) this.lightFolder(folder, boxesIn(this.d, folder).filter((i) => !this.isHidden(i)));
    else if (this.family.selected >= 0) this.centreOn(this.family.selected);
    else this.drawNow();
  }

  // f: the selection's family, or the lit folder on its own, or back to
  // the whole diagram.
  toggleMode() {
    if (this.ownView()) this.leaveFamily();
    else if (this.family.selected >= 0) this.showFamily();
    else if (this.folder !== null) this.showFolder(this.folder);
    else return;
    this.writeAddress();
  }

  // Shows the family of name with those depths (numbers >= 0 or Infinity).
  familyOf(name, { up, down }) {
    const i = this.d.indexOfName(String(name));
    if (i < 0) return false;
    this.up = up;
    this.down = down;
    this.show = "both";
    this.family.select(i);
    this.folder = null;
    this.panels.reveal(i);
    this.details.show(i);
    this.showFamily();
    this.renderer.flush(); // drawn, not only recorded, when it returns
    this.writeAddress();
    return true;
  }

  // a, d, b: ancestors only, descendants only, both.
  setShow(show) {
    this.show = show;
    this.settingsChanged();
  }

  // One level more (+1) or fewer (-1) above or below; from "all", one
  // fewer than the family reaches.
  stepDepth(side, step) {
    let depth = this[side];
    if (depth === Infinity) {
      if (step > 0) return;
      const i = this.family.selected;
      depth = i < 0 ? 1 : familyMembers(this.familyView.graph(false), i, Infinity, Infinity).reached[side];
    }
    this[side] = Math.max(0, depth + step);
    this.settingsChanged();
  }

  // n: names-only boxes or full boxes, from now on.
  toggleBoxes() {
    if (!this.ownView()) return;
    this.boxStyle = this.familyView.scene.namesOnly ? "full" : "names";
    if (this.mode === "folder") this.showFolder(this.folder);
    else this.showFamily();
    this.writeAddress();
  }

  settingsChanged() {
    if (this.mode === "family") this.showFamily();
    else this.updateBar();
    this.writeAddress();
  }

  // A click on the family view: a box becomes the focus, a bundle opens,
  // an opened group's heading closes it.
  clickFamily(x, y) {
    const item = this.familyView.itemAt(x, y);
    if (item < 0) return;
    if (this.familyView.toggle(item)) this.bundlesChanged();
    else this.choose(this.familyView.scene.node[item]);
  }

  // Enter: the bundles in view open; with none in view, the opened groups
  // with their heading or a member in view close.
  expandInView() {
    if (this.mode !== "family") return;
    const r = this.renderer.visible(this.view);
    const s = this.familyView.scene;
    const inView = (k) => s.x[k] <= r.x1 && s.x[k] + s.w[k] >= r.x0 && s.y[k] <= r.y1 && s.y[k] + s.h[k] >= r.y0;
    let changed = false;
    for (const b of s.layout.bundles) if (inView(b.item)) changed = this.familyView.toggle(b.item) || changed;
    if (!changed) {
      for (const o of s.layout.opened) {
        if (inView(o.item) || o.members.some(inView)) changed = this.familyView.toggle(o.item) || changed;
      }
    }
    if (changed) this.bundlesChanged();
  }

  // A bundle opened or closed: laid out again where the view is, and in
  // the address.
  bundlesChanged() {
    this.relayout();
    this.writeAddress();
  }

  updateBar() {
    const namesOnly = this.familyView.scene?.namesOnly ?? false;
    this.bar.update(this.mode, this.show, this.up, this.down, namesOnly, this.family.selected >= 0, this.litFolder());
    this.folderBar();
    this.filterBar.update();
    this.updateHint();
  }

  // The lit folder, as the mode button tells of it: null when none is lit,
  // else how many prototypes it lights and whether a folder view holds them.
  litFolder() {
    if (this.folder === null) return null;
    const count = this.family.members.length;
    return { count, fits: count <= FOLDER_VIEW_MOST, most: FOLDER_VIEW_MOST };
  }

  // In the folder view, which folder it shows.
  folderBar() {
    const bar = document.getElementById("folder-bar");
    bar.hidden = this.mode !== "folder" || this.folder === null;
    if (bar.hidden) return;
    const items = this.familyView.scene.layout;
    const outside = items.outside ? `, ${items.outside} parents from outside (faint)` : "";
    bar.querySelector(".what").textContent = `${this.shortPath(this.folder)}: ${items.members} prototypes${outside}`;
  }

  // The hint, on the first screen only: nothing selected or lit, nothing
  // typed, the whole diagram.
  updateHint() {
    const first = this.mode === "diagram" && this.family.selected < 0 && this.folder === null &&
      this.search.field.value === "";
    this.hint.update(first ? this.panels.topRoot() : null, first);
  }

  // How far down the finder reaches over a view laid out on its own: its
  // two rows of buttons, the family's (or folder's) bar under them, and the
  // chips of what is hidden; not what comes and goes (the results, the
  // export row, the filters' bar), so that the view a state opens at does
  // not change with them.
  finderBottom() {
    const tools = document.querySelector("#finder .tools").getBoundingClientRect().bottom;
    const chips = document.getElementById("chips");
    return tools + OWN_BAR_ROOM + (chips.hidden ? 0 : chips.getBoundingClientRect().height) + 8;
  }

  // A folder's path as the page shows it: from the directory argument on.
  shortPath(path) {
    const top = this.d.title.replace(/\/+$/, "");
    return top !== "" && path.startsWith(top + "/") ? path.slice(top.length + 1) : path;
  }

  // --- the filters

  isHidden(i) {
    return this.hidden !== null && this.hidden[i] === 1;
  }

  // Sets the filters (a new history entry) and returns the filter in
  // force.
  setFilter(given) {
    const filter = normalFilter(given);
    if (sameFilter(filter, this.filter)) return this.filter;
    // The first write of the change (an open tree made again writes the
    // address) makes the entry; the rest rewrite it.
    this.settleAddress();
    this.pushEntry = true;
    this.applyFilter(filter);
    this.writeAddress();
    this.pushEntry = false;
    return this.filter;
  }

  // The filter's boxes hidden: dimmed in the whole diagram, out of the
  // outlines and the views laid out on their own.
  applyFilter(filter) {
    this.filter = filter;
    const found = hiddenBoxes(this.d, filter, this.finder.lowerNames());
    this.hidden = found ? found.hidden : null;
    this.hiddenCount = found ? found.count : 0;
    this.graph = new FilteredGraph(this.d, this.hidden);
    this.familyView.filtered = this.graph;
    this.renderer.setHidden(this.hidden);
    this.filterBar.update(); // the chips first: a view laid out on its own keeps below them
    this.panels.rebuild();
    this.search.refresh();
    if (this.mode === "family") this.showFamily();
    else if (this.mode === "folder" && !this.showFolder(this.folder)) this.leaveFamily();
    else this.requestDraw();
    this.updateBar();
  }

  // Shift and an arrow: the first parent, the first child, the previous or
  // next sibling, as a choice.
  walk(where) {
    const to = walkTo(this.d, this.family.selected, where);
    if (to >= 0) this.choose(to);
  }

  // --- the address

  // What the address holds now (address.js), each field at its default
  // where it is what the rest of the state opens with.
  addressState() {
    const open = this.panels.open ?? "none";
    return {
      mode: this.mode, name: this.selectedName(), up: this.up, down: this.down, show: this.show, boxes: this.boxStyle,
      open: this.mode === "family" ? this.familyView.openedBundles().map((i) => this.d.names[i]) : [],
      folder: this.folder,
      filter: this.filter,
      panel: open === (this.defaultPanel ?? "none") ? null : open,
      view: sameView(this.view, this.defaultView()) ? null : { ...this.view },
    };
  }

  // The view the state opens at when the address holds none: the family
  // view's (or the folder view's) opening view, the lit folder fitted, the
  // selection centred from the fitted view, or the fitted view.
  defaultView() {
    if (this.ownView()) return this.familyView.openingView();
    if (this.folder !== null) return this.family.members.length > 0 ? this.boxesView(this.family.members) : this.view;
    const fitted = this.fittedView();
    const i = this.family.selected;
    return i < 0 ? fitted : this.centredView(i, fitted.scale);
  }

  // The address of the current state: a new history entry after a
  // deliberate choice, else the current one rewritten.
  writeAddress() {
    if (this.reading) return;
    this.pageHistory.write(this.addressState(), this.pushEntry);
    this.pushEntry = false;
  }

  // The view moved (or may have): the address follows once it rests.
  noteView() {
    if (this.addressTimer !== 0 || this.reading) return;
    this.addressTimer = setTimeout(() => {
      this.addressTimer = 0;
      this.writeAddress();
    }, ADDRESS_DELAY_MS);
  }

  // The current entry takes the view now, before a change makes another.
  settleAddress() {
    if (this.addressTimer === 0) return;
    clearTimeout(this.addressTimer);
    this.addressTimer = 0;
    this.writeAddress();
  }

  // A change of the mode, the direction or the depths that the reader made
  // (a key, a button): an entry of its own, so Back returns to what was
  // shown before it.
  asEntry(change) {
    this.settleAddress();
    this.pushEntry = true;
    change();
    this.pushEntry = false;
  }

  // Whether a state's names and folder name something of this diagram.
  knows(state) {
    const named = (name) => this.d.indexOfName(name) >= 0;
    return (state.name === null || named(state.name)) && state.open.every(named) &&
      (state.folder === null || this.panels.folderBoxes(state.folder) !== null);
  }

  // Opens the state the address names (at load, Back, Forward or an edited
  // address), unless it is the current one.
  readAddress() {
    const state = this.pageHistory.read((s) => this.knows(s));
    this.reading = true;
    try {
      if (addressOf(state) !== addressOf(this.addressState())) this.openState(state);
    } finally {
      this.reading = false;
    }
  }

  openState(state) {
    this.up = state.up;
    this.down = state.down;
    this.show = state.show;
    this.boxStyle = state.boxes;
    const panel = state.panel === null ? this.defaultPanel : state.panel === "none" ? null : state.panel;
    if (panel !== this.panels.open) this.panels.show(panel, false);
    if (!sameFilter(state.filter, this.filter)) this.applyFilter(state.filter);
    if (state.mode === "folder") {
      if (!this.showFolder(state.folder)) this.clearSelection();
    } else if (state.folder !== null) {
      this.lightFolder(state.folder, this.panels.folderBoxes(state.folder));
    } else if (state.name === null) {
      this.clearSelection();
    } else {
      this.openName(state);
    }
    if (state.view !== null) this.setView(state.view);
  }

  openName(state) {
    const i = this.d.indexOfName(state.name);
    this.family.select(i);
    this.folder = null;
    this.panels.reveal(i);
    this.details.show(i);
    if (state.mode === "family") {
      const open = state.open.map((name) => this.d.indexOfName(name)).filter((k) => k >= 0);
      this.familyView.keepOpen(i, open);
      this.showFamily();
    } else {
      this.mode = "diagram";
      this.overview.canvas.hidden = false;
      this.updateBar();
      this.centreOn(i);
    }
  }

  // The prototype's box as drawn now, in CSS pixels of the window; null
  // where it is not drawn (not in the family, in a bundle, out of view).
  screenBox(name) {
    const i = this.d.indexOfName(String(name));
    if (i < 0) return null;
    let from = this.d;
    let k = i;
    if (this.ownView()) {
      from = this.familyView.scene;
      k = from.itemOfNode.get(i);
      if (k === undefined) return null;
    }
    const v = this.view;
    const r = this.renderer;
    const box = {
      x: r.cssWidth / 2 + (from.x[k] - v.x) * v.scale,
      y: r.cssHeight / 2 + (from.y[k] - v.y) * v.scale,
      width: from.w[k] * v.scale,
      height: from.h[k] * v.scale,
    };
    const inView = box.x < r.cssWidth && box.x + box.width > 0 && box.y < r.cssHeight && box.y + box.height > 0;
    return inView ? box : null;
  }

  // What protodiag.state() reports.
  state() {
    const { up, down } = this.depths();
    return { mode: this.mode, selected: this.selectedName(), up, down, folder: this.folder, filter: this.filter };
  }

  // The indexes of the searches, in slices once the page is up; the time
  // until each is done is measured (performance.measure) for the benchmark.
  indexLater() {
    const t0 = performance.now();
    const measure = (name, job) => performance.measure(name, {
      start: t0, end: performance.now(), detail: { longestSlice: job.longest },
    });
    this.finder.index(() => measure("name index", this.finder.job));
    this.members.index(() => {
      measure("slot index", this.members.job);
      this.search.slotsReady();
    });
  }

  // The finer bitmaps, made in slices between frames once the page is up
  // (the one the view needs first), so the first screen does not wait for
  // them and input is answered meanwhile; each drawn once made. A bitmap
  // made again (another palette) starts again.
  refineLater() {
    const bitmap = this.renderer.bitmap;
    if (this.refining?.bitmap === bitmap) return;
    const scale = () => this.view.scale * this.renderer.dpr;
    const steps = bitmap.refining(scale, () => this.requestDraw());
    const job = new SlicedJob(whileCurrent(steps, () => this.renderer.bitmap === bitmap), { schedule: this.schedule });
    this.refining = { bitmap, job };
    job.start();
  }
}

// The steps, until current() turns false.
function* whileCurrent(steps, current) {
  while (current() && !steps.next().done) yield;
}

// Whether two views are the same, but for rounding.
function sameView(a, b) {
  const near = (p, q) => Math.abs(p - q) <= 1e-9 * Math.max(1, Math.abs(p), Math.abs(q));
  return near(a.x, b.x) && near(a.y, b.y) && near(a.scale, b.scale);
}
