// The colours every drawing of the page uses, in two palettes: the light
// one (the SVG's own colours, and the exports' unless asked otherwise) and
// the dark one. Each text colour reads at 4.5:1 or more on the paper it is
// drawn on, each line and head at 3:1 or more on the background and on the
// paper (colours_test.js computes the ratios).

// background: around the boxes; paper: inside them; ink: frames, arrows,
// heads and text; dimInk, dimText: what a selection leaves out of its
// family; familyArrow: the family's arrows; selected: the selected box's
// outline; familyBox: the family's frames drawn over a far view's bitmap;
// cycleArrow: the family view's links that close a cycle; overview: the
// overview's ground; viewFill: the view's rectangle on it; fade: the
// opacity of a far view's bitmap under a family; markInk: the filters'
// marks in a view laid out on its own ("via N", "+N hidden"); veil: the
// background, translucent, over the hidden boxes of a far view's bitmap;
// raster: the inks of the bitmap computed in script (rgb), lines and
// frames, which cover less than a pixel each at those scales.
export const LIGHT = Object.freeze({
  name: "light",
  background: "#f1f3f5",
  paper: "#ffffff",
  ink: "#000000",
  dimInk: "#868c94",
  dimText: "#6f757c",
  familyArrow: "#d9480f",
  selected: "#1c7ed6",
  familyBox: "#1c7ed6",
  cycleArrow: "#7048e8",
  overview: "#f8f9fa",
  viewFill: "rgba(28, 126, 214, 0.12)",
  fade: 0.45,
  markInk: "#495057",
  veil: "rgba(241, 243, 245, 0.75)",
  raster: Object.freeze({ line: [90, 96, 104], box: [20, 24, 30] }),
});

export const DARK = Object.freeze({
  name: "dark",
  background: "#16181c",
  paper: "#212429",
  ink: "#e9ecef",
  dimInk: "#6b7280",
  dimText: "#8d949c",
  familyArrow: "#fd7e14",
  selected: "#4dabf7",
  familyBox: "#4dabf7",
  cycleArrow: "#9775fa",
  overview: "#1c1f24",
  viewFill: "rgba(77, 171, 247, 0.16)",
  fade: 0.45,
  markInk: "#ced4da",
  veil: "rgba(22, 24, 28, 0.75)",
  raster: Object.freeze({ line: [170, 176, 184], box: [225, 228, 232] }),
});

export const PALETTES = Object.freeze({ light: LIGHT, dark: DARK });

// "#rrggbb" as [r, g, b].
export function rgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return [n >> 16, (n >> 8) & 255, n & 255];
}
