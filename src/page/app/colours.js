// The colours every part of the page draws with.

export const BACKGROUND = "#f1f3f5";
export const BACKGROUND_RGB = [241, 243, 245];
export const INK_RGB = [0, 0, 0];
export const DIM_INK_RGB = [195, 199, 205];
export const INK = "#000000";
export const PAPER = "#ffffff";
export const DIM_INK = "#c3c7cd";
export const DIM_TEXT = "#b4b8be";
export const FAMILY_ARROW = "#d9480f";
export const SELECTED = "#1c7ed6";
export const FAMILY_BOX = "#1c7ed6";
export const CYCLE_ARROW = "#7048e8"; // the family view's links that close a cycle
export const MARK_INK = "#495057"; // the filters' marks in a laid-out view
export const VEIL = "rgb(241 243 245 / 75%)"; // over the hidden boxes of a bitmap
