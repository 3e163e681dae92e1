// The filters: what the reader hides (the prototypes under some folders,
// those whose name matches a pattern, the isolated ones), as a record that
// the address, the chips and the scripting interface share, and the boxes
// it hides.

// A filter is null (nothing hidden) or {folders: [paths, as the source
// paths begin, sorted, each once], pattern: a text ("" for none), isolated:
// whether the prototypes without relatives are hidden}.

// The filter a given value stands for (the scripting interface's, the
// address's): null when it hides nothing.
export function normalFilter(given) {
  if (given === null || typeof given !== "object") return null;
  const folders = Array.isArray(given.folders) ? given.folders.map((f) => folderPath(String(f))) : [];
  const filter = {
    folders: [...new Set(folders)].sort(),
    pattern: typeof given.pattern === "string" ? given.pattern.trim() : "",
    isolated: given.isolated === true,
  };
  return filter.folders.length === 0 && filter.pattern === "" && !filter.isolated ? null : filter;
}

// A folder's path without the slashes that end it ("/" stays).
function folderPath(path) {
  const cut = path.replace(/\/+$/, "");
  return cut === "" && path !== "" ? "/" : cut;
}

export function sameFilter(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

// The filter with one more folder hidden.
export function withFolder(filter, path) {
  return normalFilter({ ...(filter || {}), folders: [...(filter?.folders || []), path] });
}

// The parts of a filter, one a chip: {kind: "folder", "pattern" or
// "isolated", text, without: the filter without that part}.
export function filterParts(filter) {
  if (filter === null) return [];
  const parts = filter.folders.map((path) => ({
    kind: "folder", text: path, without: normalFilter({ ...filter, folders: filter.folders.filter((f) => f !== path) }),
  }));
  if (filter.pattern !== "") {
    parts.push({ kind: "pattern", text: "names like " + filter.pattern, without: normalFilter({ ...filter, pattern: "" }) });
  }
  if (filter.isolated) {
    parts.push({ kind: "isolated", text: "isolated ones", without: normalFilter({ ...filter, isolated: false }) });
  }
  return parts;
}

// Whether a name (lower-cased) matches a pattern: without "*", when it
// holds the pattern; with "*" (any run of characters), when the whole name
// matches; in any case.
export function patternMatcher(pattern) {
  const wanted = pattern.toLowerCase();
  if (!wanted.includes("*")) return (lower) => lower.includes(wanted);
  const escaped = wanted.split("*").map((part) => part.replace(/[\\^$.|?+()[\]{}]/g, "\\$&"));
  const re = new RegExp("^" + escaped.join("[^]*") + "$");
  return (lower) => re.test(lower);
}

// Whether box i has no relative: no parent and no child but itself.
export function isIsolated(d, i) {
  for (let e = d.firstArrow[i]; e < d.firstArrow[i + 1]; e++) if (d.arrowParent[e] !== i) return false;
  for (let k = d.firstChild[i]; k < d.firstChild[i + 1]; k++) if (d.children[k] !== i) return false;
  return true;
}

// Whether the directory (as the source paths have it) lies in the folder.
export function inFolder(dir, folder) {
  if (folder === "/") return dir.startsWith("/");
  return dir === folder || dir.startsWith(folder + "/");
}

// The boxes the filter hides: {hidden: a flag a box, count}; null for no
// filter. lower: the names lower-cased, one a box.
export function hiddenBoxes(d, filter, lower) {
  if (filter === null) return null;
  const hidden = new Uint8Array(d.count);
  const dirHidden = d.dirs.map((dir) => filter.folders.some((f) => inFolder(String(dir), f)));
  const topHidden = filter.folders.some((f) => inFolder("", f));
  const matches = filter.pattern === "" ? null : patternMatcher(filter.pattern);
  let count = 0;
  for (let i = 0; i < d.count; i++) {
    const dir = d.files[2 * i];
    const byFolder = dir >= 0 && dir < dirHidden.length ? dirHidden[dir] : topHidden;
    if (byFolder || (matches !== null && matches(lower[i])) || (filter.isolated && isIsolated(d, i))) {
      hidden[i] = 1;
      count++;
    }
  }
  return { hidden, count };
}
