// The family view's bar: the mode button, the direction, the depths and
// the boxes' style as the page has them now (input.js listens to it).

// FamilyBar: the buttons' states and labels, written from the app's state.

export class FamilyBar {
  constructor() {
    this.part = (id) => document.getElementById(id);
    this.root = this.part("family-bar");
  }

  // mode, show: as the app has them; up, down: depths (Infinity: all);
  // selected: whether a prototype is selected; lit: the lit folder (modeButton).
  update(mode, show, up, down, namesOnly, selected, lit) {
    const family = mode === "family";
    this.modeButton(mode, selected, lit);
    this.root.hidden = !family;
    for (const s of ["ancestors", "both", "descendants"]) {
      this.part("show-" + s).setAttribute("aria-pressed", String(s === show));
    }
    const depth = (d) => (d === Infinity ? "all" : String(d));
    this.part("up-depth").textContent = "\u2191" + depth(up);
    this.part("down-depth").textContent = "\u2193" + depth(down);
    this.part("boxes").textContent = namesOnly ? "Full" : "Names";
  }

  // The mode button: what f does now, and, when it does nothing, why (in
  // its title and its accessible name). lit: null, or the lit folder's
  // {count, fits, most}.
  modeButton(mode, selected, lit) {
    const button = this.part("mode");
    const own = mode !== "diagram";
    const folder = lit !== null && !selected;
    const [text, title] = own ? ["Diagram", "Back to the whole diagram (f)"]
      : folder && lit.fits ? ["Folder", "The lit folder laid out on its own (f)"]
        : folder ? ["Folder", `The lit folder holds ${lit.count} prototypes, more than a folder laid out ` +
            `on its own holds (${lit.most}): light a folder inside it`]
          : selected ? ["Family", "The selection's family (f)"]
            : ["Family", "The family view of a prototype (f): select one first"];
    button.textContent = text;
    button.title = title;
    button.setAttribute("aria-label", title);
    button.setAttribute("aria-pressed", String(own));
    button.disabled = !own && !selected && !(folder && lit.fits);
  }
}
