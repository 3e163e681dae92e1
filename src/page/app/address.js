// The page's address: the fragment that holds what is shown (the focus, the
// mode, the direction and depths, the boxes' style, the opened bundles, the
// lit folder or the folder shown on its own, the filters, the side panel and
// the view), written and read back (the grammar is in src/page/README.md).

import {normalFilter} from "./filters.js";

export const DEFAULT_UP = Infinity;
export const DEFAULT_DOWN = 1;
const SHOWS = ["both", "ancestors", "descendants"];
const BOXES = ["auto", "names", "full"];
const PANELS = ["outline", "folders", "none"];
const MODES = ["diagram", "family", "folder"];

// A state as the address holds it. Every field but mode and name is at its
// default here: boxes "auto" (the family view picks), open [] (no bundle
// opened), folder null (none lit; in the mode "folder", the folder shown on
// its own), filter null (nothing hidden; else filters.js's record), panel
// null (the one the page opens with), view null (the view the rest opens
// at).
export function defaultState() {
  return {
    mode: "diagram", name: null, up: DEFAULT_UP, down: DEFAULT_DOWN, show: "both", boxes: "auto", open: [], folder: null,
    filter: null, panel: null, view: null,
  };
}

// A name or a path as the fragment holds it: percent-encoded UTF-8, so it
// never holds "=", "&", "#" or ",", and reads back as it was.
function encodeText(text) {
  return encodeURIComponent(text);
}

function depthText(depth) {
  return depth === Infinity ? "all" : String(depth);
}

// A coordinate to a tenth of a pixel, a scale to four significant digits,
// in plain decimals.
function viewText(view) {
  const plain = (v, places) => {
    const text = String(v);
    return /e/.test(text) ? v.toFixed(places).replace(/\.?0+$/, "") : text;
  };
  const coordinate = (v) => plain(Math.round(v * 10) / 10 || 0, 1);
  const scale = Number(view.scale.toPrecision(4));
  return coordinate(view.x) + "," + coordinate(view.y) + "," + plain(scale, 12);
}

// The fragment, "#" included ("" for the page as it opens), of a state
// (defaultState's fields).
export function addressOf(state) {
  const s = { ...defaultState(), ...state };
  const fields = [];
  if (s.up !== DEFAULT_UP) fields.push("up=" + depthText(s.up));
  if (s.down !== DEFAULT_DOWN) fields.push("down=" + depthText(s.down));
  if (s.show !== "both") fields.push("show=" + s.show);
  if (s.boxes !== "auto") fields.push("boxes=" + s.boxes);
  if (s.open.length > 0) fields.push("open=" + s.open.map(encodeText).join(","));
  if (s.folder !== null && s.mode !== "folder") fields.push("folder=" + encodeText(s.folder));
  fields.push(...filterFields(s.filter));
  if (s.panel !== null) fields.push("panel=" + s.panel);
  if (s.view !== null) fields.push("view=" + viewText(s.view));
  if (s.mode === "diagram" && fields.length === 0) {
    if (s.name === null) return "";
    if (s.name !== "") return "#" + encodeText(s.name);
  }
  const value = s.mode === "folder" ? s.folder : s.name;
  fields.unshift(value === null ? s.mode : s.mode + "=" + encodeText(value));
  return "#" + fields.join("&");
}

// The filters' fields: the folders hidden, the pattern, the isolated ones.
function filterFields(filter) {
  if (!filter) return [];
  const fields = [];
  if (filter.folders.length > 0) fields.push("folders=" + filter.folders.map(encodeText).join(","));
  if (filter.pattern !== "") fields.push("pattern=" + encodeText(filter.pattern));
  if (filter.isolated) fields.push("isolated=yes");
  return fields;
}

function readDepth(text) {
  if (text === "all") return Infinity;
  return /^[0-9]{1,9}$/.test(text) ? Number(text) : null;
}

const COORDINATE = /^-?[0-9]{1,10}(\.[0-9]{1,6})?$/;
const SCALE = /^[0-9]{1,3}(\.[0-9]{1,15})?$/;

function readView(text) {
  const parts = text.split(",");
  if (parts.length !== 3 || !COORDINATE.test(parts[0]) || !COORDINATE.test(parts[1]) || !SCALE.test(parts[2])) return null;
  const [x, y, scale] = parts.map(Number);
  return scale > 0 ? { x, y, scale } : null;
}

// Each field's value of a text, null when the text is no value of it.
const FIELDS = {
  up: readDepth,
  down: readDepth,
  show: (t) => (SHOWS.includes(t) ? t : null),
  boxes: (t) => (BOXES.includes(t) ? t : null),
  open: (t) => t.split(",").map(decodeURIComponent),
  folder: (t) => decodeURIComponent(t),
  panel: (t) => (PANELS.includes(t) ? t : null),
  view: readView,
  // The filters' parts, gathered into state.filter once read.
  folders: (t) => (t === "" ? null : t.split(",").map(decodeURIComponent)),
  pattern: (t) => (t === "" ? null : decodeURIComponent(t)),
  isolated: (t) => (t === "yes" ? true : null),
};

// The state a fragment (without its "#") names, or null when it follows
// neither form. A fragment with no "=" and no "&" is a name, as it always
// was; names and paths are not looked up here.
export function parseAddress(raw) {
  const state = defaultState();
  try {
    if (!raw.includes("=") && !raw.includes("&")) {
      if (raw !== "") state.name = decodeURIComponent(raw);
      return state;
    }
    const [head, ...rest] = raw.split("&");
    const [mode, ...named] = head.split("=");
    if (!MODES.includes(mode)) return null;
    state.mode = mode;
    if (named.length > 1) return null;
    const value = named.length === 1 ? decodeURIComponent(named[0]) : null;
    if (mode === "folder") state.folder = value;
    else state.name = value;
    if (mode !== "diagram" && value === null) return null;
    const seen = new Set();
    for (const field of rest) {
      const [key, text, ...extra] = field.split("=");
      if (!Object.hasOwn(FIELDS, key) || seen.has(key) || text === undefined || extra.length > 0) return null;
      seen.add(key);
      const value = FIELDS[key](text);
      if (value === null) return null;
      state[key] = value;
    }
    // Bundles open in a family view; a folder is lit in the diagram, with
    // nothing selected (the folder view names its own in the mode's field).
    if (state.open.length > 0 && mode !== "family") return null;
    if (seen.has("folder") && (mode !== "diagram" || state.name !== null)) return null;
    return withFilter(state);
  } catch {
    return null; // a malformed escape
  }
}

// The filters' parts read (folders, pattern, isolated) as one filter.
function withFilter(state) {
  const { folders = [], pattern = "", isolated = false, ...rest } = state;
  if (folders.includes("")) return null;
  return { ...rest, filter: normalFilter({ folders, pattern, isolated }) };
}
