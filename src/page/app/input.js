// The reader's input: drag, pinch and wheel on the diagram, the keys, the
// fit, close and family view's buttons and the overview. (The trees of the
// side panel take their own keys: tree_view.js.)

// Drag pans, two pointers pinch, a click with little movement selects the
// box under it (or clears on empty space); the view changes are the app's.
export class Input {
  constructor(app) {
    this.app = app;
    this.canvas = app.canvas;
    this.pointers = new Map();
    this.gesture = null;
  }

  listen() {
    const c = this.canvas;
    c.addEventListener("pointerdown", (e) => this.pointerDown(e));
    c.addEventListener("pointermove", (e) => this.pointerMove(e));
    c.addEventListener("pointerup", (e) => this.pointerUp(e));
    c.addEventListener("pointercancel", (e) => this.pointerUp(e, true));
    c.addEventListener("wheel", (e) => this.wheel(e), { passive: false });
    window.addEventListener("keydown", (e) => this.key(e));
    window.addEventListener("resize", () => {
      // A fitted view stays fitted; any other keeps its centre and scale.
      const fitted = this.app.isFitted();
      this.app.resize();
      if (fitted) this.app.view = this.app.fittedView();
      this.app.drawNow();
    });
    // Back, Forward and an edited address; both events can come for one
    // change, and reading the same address twice changes nothing.
    window.addEventListener("popstate", () => this.app.readAddress());
    window.addEventListener("hashchange", () => this.app.readAddress());
    document.getElementById("fit").addEventListener("click", () => this.app.fit());
    this.listenFamilyBar();
    this.app.details.root.querySelector(".close").addEventListener("click", () => this.app.clearSelection());
    this.listenOverview();
  }

  pointerDown(e) {
    if (e.button !== 0 && e.pointerType === "mouse") return;
    this.canvas.setPointerCapture(e.pointerId);
    this.pointers.set(e.pointerId, { x: e.offsetX, y: e.offsetY });
    this.canvas.classList.add("dragging");
    if (this.pointers.size === 1) this.gesture = { moved: 0, x: e.offsetX, y: e.offsetY };
    else this.gesture = { moved: Infinity, pinch: this.pinchState() };
  }

  pinchState() {
    const [a, b] = Array.from(this.pointers.values());
    return { d: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  }

  pointerMove(e) {
    const p = this.pointers.get(e.pointerId);
    if (!p || !this.gesture) return;
    const dx = e.offsetX - p.x;
    const dy = e.offsetY - p.y;
    p.x = e.offsetX;
    p.y = e.offsetY;
    if (this.pointers.size >= 2 && this.gesture.pinch) {
      this.pinchMove();
      return;
    }
    this.gesture.moved += Math.abs(dx) + Math.abs(dy);
    this.app.panBy(dx, dy);
  }

  // Two pointers: zoom by their spread around their middle, pan with it.
  pinchMove() {
    const before = this.gesture.pinch;
    const now = this.pinchState();
    this.app.panBy(now.x - before.x, now.y - before.y);
    if (before.d > 0 && now.d > 0) this.app.zoomAt(now.x, now.y, now.d / before.d);
    this.gesture.pinch = now;
  }

  pointerUp(e, cancelled) {
    if (!this.pointers.has(e.pointerId)) return;
    this.pointers.delete(e.pointerId);
    const g = this.gesture;
    if (this.pointers.size === 0) {
      this.canvas.classList.remove("dragging");
      this.gesture = null;
      if (!cancelled && g && g.moved < 5) this.click(e.offsetX, e.offsetY);
    } else {
      this.gesture = { moved: Infinity };
    }
  }

  click(px, py) {
    const p = this.app.toDiagram(px, py);
    if (this.app.ownView()) {
      this.app.clickFamily(p.x, p.y);
      return;
    }
    const i = this.app.renderer.boxAt(p.x, p.y);
    if (i >= 0) this.app.selectBox(i, false);
    else if (this.app.family.active()) this.app.clearSelection();
  }

  // A trackpad pinch arrives as a wheel with ctrlKey and small deltas. In
  // a family view taller than the window the wheel scrolls (with Shift,
  // sideways), and zooms with Control.
  wheel(e) {
    e.preventDefault();
    const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? this.app.renderer.cssHeight : 1;
    if (!e.ctrlKey && this.app.wheelScrolls()) {
      const [dx, dy] = e.shiftKey ? [e.deltaX || e.deltaY, 0] : [e.deltaX, e.deltaY];
      this.app.scrollBy(dx * unit, dy * unit);
      return;
    }
    const rate = e.ctrlKey ? 0.01 : 0.0025;
    const dy = Math.max(-500, Math.min(500, e.deltaY * unit));
    this.app.zoomAt(e.offsetX, e.offsetY, Math.exp(-dy * rate));
  }

  // Keys typed into a field or a tree panel are theirs.
  key(e) {
    if (e.target instanceof HTMLInputElement || e.altKey || e.metaKey || e.ctrlKey) return;
    if (e.target instanceof Element && e.target.closest("#outline, #folders")) return;
    const action = (e.shiftKey && this.walkKeys[e.key]) || this.familyKey(e) || this.viewKey(e.key);
    if (!action) return;
    e.preventDefault();
    action();
  }

  // Shift and an arrow: the selection's first parent, first child, and
  // previous and next sibling.
  get walkKeys() {
    const walk = (where) => () => this.app.walk(where);
    return { ArrowUp: walk("parent"), ArrowDown: walk("child"), ArrowLeft: walk("previous"), ArrowRight: walk("next") };
  }

  // The mode, direction and depth keys make history entries of their own.
  familyKey(e) {
    const app = this.app;
    const entry = (change) => () => app.asEntry(change);
    const actions = {
      f: entry(() => app.toggleMode()),
      n: () => app.toggleBoxes(),
      a: entry(() => app.setShow("ancestors")),
      d: entry(() => app.setShow("descendants")),
      b: entry(() => app.setShow("both")),
      "{": entry(() => app.stepDepth("up", -1)),
      "}": entry(() => app.stepDepth("up", 1)),
      "[": entry(() => app.stepDepth("down", -1)),
      "]": entry(() => app.stepDepth("down", 1)),
    };
    // Enter on a button is that button's.
    if (e.key === "Enter" && !(e.target instanceof HTMLButtonElement)) return () => app.expandInView();
    return actions[e.key];
  }

  viewKey(key) {
    const r = this.app.renderer;
    const step = 0.15;
    const actions = {
      "+": () => this.app.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 1.25),
      "=": () => this.app.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 1.25),
      "-": () => this.app.zoomAt(r.cssWidth / 2, r.cssHeight / 2, 0.8),
      "0": () => this.app.fit(),
      ArrowLeft: () => this.app.panBy(r.cssWidth * step, 0),
      ArrowRight: () => this.app.panBy(-r.cssWidth * step, 0),
      ArrowUp: () => this.app.panBy(0, r.cssHeight * step),
      ArrowDown: () => this.app.panBy(0, -r.cssHeight * step),
      "/": () => this.app.search.field.focus(),
      // Keys open (or go into) what they name; the buttons, Escape or ×
      // close it.
      o: () => this.app.panels.enter("outline"),
      g: () => this.app.panels.enter("folders"),
      h: () => this.app.filterBar.enter(),
      e: () => this.app.exportMenu.toggle(true),
      t: () => this.app.theme.toggle(),
      // Escape closes the export menu; from the family view or a folder on
      // its own, it goes back to the whole diagram.
      Escape: () => this.escape(),
    };
    return actions[key];
  }

  escape() {
    const app = this.app;
    if (app.exportMenu.isOpen) app.exportMenu.close(false);
    else if (app.ownView()) app.asEntry(() => app.toggleMode());
    else app.clearSelection();
  }

  listenFamilyBar() {
    const app = this.app;
    const on = (id, action) => document.getElementById(id).addEventListener("click", action);
    const entry = (id, change) => on(id, () => app.asEntry(change));
    entry("mode", () => app.toggleMode());
    on("boxes", () => app.toggleBoxes());
    for (const show of ["ancestors", "both", "descendants"]) entry("show-" + show, () => app.setShow(show));
    entry("up-fewer", () => app.stepDepth("up", -1));
    entry("up-more", () => app.stepDepth("up", 1));
    entry("down-fewer", () => app.stepDepth("down", -1));
    entry("down-more", () => app.stepDepth("down", 1));
  }

  listenOverview() {
    const o = this.app.overview.canvas;
    let dragging = false;
    const move = (e) => {
      const p = this.app.overview.toDiagram(e.offsetX, e.offsetY);
      this.app.view.x = p.x;
      this.app.view.y = p.y;
      this.app.requestDraw();
    };
    o.addEventListener("pointerdown", (e) => {
      dragging = true;
      o.setPointerCapture(e.pointerId);
      move(e);
    });
    o.addEventListener("pointermove", (e) => {
      if (dragging) move(e);
    });
    o.addEventListener("pointerup", () => {
      dragging = false;
    });
    o.addEventListener("pointercancel", () => {
      dragging = false;
    });
  }
}
