// The levels of detail, by scale (CSS pixels per diagram pixel): what a
// drawing shows of a box from which scale up.

export const FULL_TEXT_SCALE = 0.55; // every line is drawn from this scale up
export const NAMES_SCALE = 0.28; // names (and the separators) from this scale up
export const SEPARATOR_SCALE = 0.08; // separators in boxes-only drawing
