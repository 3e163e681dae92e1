// The page's address: the fragment that holds the focus, the mode, the
// direction, the depths, the folder shown on its own and the filters,
// written and read back (the grammar is in src/page/README.md).

import {normalFilter} from "./filters.js";

export const DEFAULT_UP = Infinity;
export const DEFAULT_DOWN = 1;
const SHOWS = ["both", "ancestors", "descendants"];
const MODES = ["diagram", "family", "folder"];

// A name as the fragment holds it: percent-encoded UTF-8, so it never holds
// "=", "&" or "#" and reads back as it was.
function encodeName(name) {
  return encodeURIComponent(name);
}

function depthText(depth) {
  return depth === Infinity ? "all" : String(depth);
}

// The fragment, "#" included ("" for the page as it opens), of
// {mode: "diagram" | "family" | "folder", name (null: nothing selected),
// up, down, show, folder (the folder shown on its own, in that mode), filter
// (filters.js; null: none)}.
export function addressOf(state) {
  const plain = state.up === DEFAULT_UP && state.down === DEFAULT_DOWN && state.show === "both" && !state.filter;
  if (state.mode === "diagram" && plain) {
    if (state.name === null) return "";
    if (state.name !== "") return "#" + encodeName(state.name);
  }
  const value = state.mode === "folder" ? state.folder : state.name;
  const fields = [value === null ? state.mode : state.mode + "=" + encodeName(value)];
  if (state.up !== DEFAULT_UP) fields.push("up=" + depthText(state.up));
  if (state.down !== DEFAULT_DOWN) fields.push("down=" + depthText(state.down));
  if (state.show !== "both") fields.push("show=" + state.show);
  const filter = state.filter;
  if (filter) {
    if (filter.folders.length > 0) fields.push("folders=" + filter.folders.map(encodeName).join(","));
    if (filter.pattern !== "") fields.push("pattern=" + encodeName(filter.pattern));
    if (filter.isolated) fields.push("isolated=yes");
  }
  return "#" + fields.join("&");
}

function readDepth(text) {
  if (text === "all") return Infinity;
  return /^[0-9]{1,9}$/.test(text) ? Number(text) : null;
}

// The state a fragment (without its "#") names, or null when it follows
// neither form. A fragment with no "=" and no "&" is a name, as it always
// was; the name (or the folder) is not looked up here.
export function parseAddress(raw) {
  const state = {
    mode: "diagram", name: null, up: DEFAULT_UP, down: DEFAULT_DOWN, show: "both", folder: null, filter: null,
  };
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
    return readFields(rest, state);
  } catch {
    return null; // a malformed escape
  }
}

// The fields after the first, each once, into state; null for one that is
// unknown or malformed.
function readFields(fields, state) {
  const seen = new Set();
  const filter = { folders: [], pattern: "", isolated: false };
  for (const field of fields) {
    const [key, text, ...extra] = field.split("=");
    if (seen.has(key) || text === undefined || extra.length > 0) return null;
    seen.add(key);
    if (key === "show" && SHOWS.includes(text)) state.show = text;
    else if (key === "up" && readDepth(text) !== null) state.up = readDepth(text);
    else if (key === "down" && readDepth(text) !== null) state.down = readDepth(text);
    else if (key === "folders" && text !== "") filter.folders = text.split(",").map((f) => decodeURIComponent(f));
    else if (key === "pattern" && text !== "") filter.pattern = decodeURIComponent(text);
    else if (key === "isolated" && text === "yes") filter.isolated = true;
    else return null;
  }
  if (filter.folders.includes("")) return null;
  state.filter = normalFilter(filter);
  return state;
}
