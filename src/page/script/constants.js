// The levels of detail (by scale: CSS pixels per diagram pixel) and the
// colours every part of the page draws with.

const FULL_TEXT_SCALE = 0.55; // every line is drawn from this scale up
const NAMES_SCALE = 0.28; // names (and the separators) from this scale up
const SEPARATOR_SCALE = 0.08; // separators in boxes-only drawing

const BACKGROUND = "#f1f3f5";
const BACKGROUND_RGB = [241, 243, 245];
const INK_RGB = [0, 0, 0];
const DIM_INK_RGB = [195, 199, 205];
const INK = "#000000";
const PAPER = "#ffffff";
const DIM_INK = "#c3c7cd";
const DIM_TEXT = "#b4b8be";
const FAMILY_ARROW = "#d9480f";
const SELECTED = "#1c7ed6";
const FAMILY_BOX = "#1c7ed6";
const CYCLE_ARROW = "#7048e8"; // the family view's links that close a cycle
