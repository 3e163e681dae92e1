// The first screen's hint: one line that says where to start, offering the
// root with the most descendants.

// Hint: on the first screen (nothing selected, nothing typed), what to do.
export class Hint {
  // onChoose(box): the prototype offered is chosen.
  constructor(onChoose) {
    this.el = document.getElementById("hint");
    this.onChoose = onChoose;
    this.offered = -1;
  }

  // top: {box, label, count}, the root offered, or null; shown: whether
  // the hint is shown now.
  update(top, shown) {
    this.el.hidden = !shown;
    if (!shown) return;
    const box = top === null ? -1 : top.box;
    if (box === this.offered && this.el.childNodes.length > 0) return;
    this.offered = box;
    if (top === null) {
      this.el.replaceChildren("Type a name above, or click a box.");
      return;
    }
    const button = document.createElement("button");
    button.type = "button";
    button.className = "offer";
    button.textContent = top.label;
    button.title = `Choose ${top.label}, the root with the most prototypes below it`;
    button.addEventListener("click", () => this.onChoose(box));
    this.el.replaceChildren("Start with ", button, ` (${top.count.toLocaleString("en-US")} below), or type a name.`);
  }
}
