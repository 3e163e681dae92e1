// The page's address: the fragment that holds the focus, the mode, the
// direction, the depths and the open bundles, written and read back (the
// grammar is in src/page/README.md).

export const DEFAULT_UP = Infinity;
export const DEFAULT_DOWN = 1;
const SHOWS = ["both", "ancestors", "descendants"];

// A name as the fragment holds it: percent-encoded UTF-8, so it never holds
// "=", "&" or "#" and reads back as it was.
function encodeName(name) {
  return encodeURIComponent(name);
}

function depthText(depth) {
  return depth === Infinity ? "all" : String(depth);
}

// The fragment, "#" included ("" for the page as it opens), of
// {mode: "diagram" | "family", name (null: nothing selected), up, down, show,
// open (the names of the parents whose bundles are open; absent: none)}.
export function addressOf(state) {
  const open = state.open ?? [];
  const plain = state.up === DEFAULT_UP && state.down === DEFAULT_DOWN && state.show === "both" && open.length === 0;
  if (state.mode === "diagram" && plain) {
    if (state.name === null) return "";
    if (state.name !== "") return "#" + encodeName(state.name);
  }
  const fields = [state.name === null ? state.mode : state.mode + "=" + encodeName(state.name)];
  if (state.up !== DEFAULT_UP) fields.push("up=" + depthText(state.up));
  if (state.down !== DEFAULT_DOWN) fields.push("down=" + depthText(state.down));
  if (state.show !== "both") fields.push("show=" + state.show);
  if (open.length > 0) fields.push("open=" + open.map(encodeName).join(","));
  return "#" + fields.join("&");
}

function readDepth(text) {
  if (text === "all") return Infinity;
  return /^[0-9]{1,9}$/.test(text) ? Number(text) : null;
}

// The state a fragment (without its "#") names, or null when it follows
// neither form. A fragment with no "=" and no "&" is a name, as it always
// was; the name is not looked up here.
export function parseAddress(raw) {
  const state = { mode: "diagram", name: null, up: DEFAULT_UP, down: DEFAULT_DOWN, show: "both", open: [] };
  try {
    if (!raw.includes("=") && !raw.includes("&")) {
      if (raw !== "") state.name = decodeURIComponent(raw);
      return state;
    }
    const [head, ...rest] = raw.split("&");
    const [mode, ...named] = head.split("=");
    if (mode !== "diagram" && mode !== "family") return null;
    state.mode = mode;
    if (named.length > 1) return null;
    if (named.length === 1) state.name = decodeURIComponent(named[0]);
    if (mode === "family" && state.name === null) return null;
    const seen = new Set();
    for (const field of rest) {
      const [key, text, ...extra] = field.split("=");
      if (seen.has(key) || text === undefined || extra.length > 0) return null;
      seen.add(key);
      if (key === "show" && SHOWS.includes(text)) state.show = text;
      else if (key === "up" && readDepth(text) !== null) state.up = readDepth(text);
      else if (key === "down" && readDepth(text) !== null) state.down = readDepth(text);
      else if (key === "open" && !text.split(",").includes("")) state.open = text.split(",").map(decodeURIComponent);
      else return null;
    }
    return state;
  } catch {
    return null; // a malformed escape
  }
}
