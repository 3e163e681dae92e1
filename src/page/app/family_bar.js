// The family view's bar: the mode button, the direction, the depths and
// the boxes' style as the page has them now (input.js listens to it).

// FamilyBar: the buttons' states and labels, written from the app's state.

export class FamilyBar {
  constructor() {
    this.part = (id) => document.getElementById(id);
    this.root = this.part("family-bar");
  }

  // mode, show: as the app has them; up, down: depths (Infinity: all).
  update(mode, show, up, down, namesOnly, selected) {
    const family = mode === "family";
    const button = this.part("mode");
    button.textContent = family ? "Diagram" : "Family";
    button.setAttribute("aria-pressed", String(family));
    button.disabled = !family && !selected;
    this.root.hidden = !family;
    for (const s of ["ancestors", "both", "descendants"]) {
      this.part("show-" + s).setAttribute("aria-pressed", String(s === show));
    }
    const depth = (d) => (d === Infinity ? "all" : String(d));
    this.part("up-depth").textContent = "\u2191" + depth(up);
    this.part("down-depth").textContent = "\u2193" + depth(down);
    this.part("boxes").textContent = namesOnly ? "Full" : "Names";
  }
}
