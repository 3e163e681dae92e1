// The scripting interface, window.protodiag: for the tests, the benchmark
// and curious users (src/page/README.md).

import {DEFAULT_DOWN, DEFAULT_UP} from "./address.js";
import {slotLine} from "./member_index.js";
import {exportPNG, exportSVG} from "./view_export.js";

// A depth given to protodiag.family: a whole number of levels >= 0, all
// from a billion up (the address holds nine digits); null, undefined or
// anything else: the default.
function depth(value, fallback) {
  if (value === undefined || value === null) return fallback;
  const n = Number(value);
  if (!(n >= 0)) return fallback;
  return n >= 1e9 ? Infinity : Math.floor(n);
}

// A filter as the interface hands it out: a copy, so changing it changes
// nothing in the page.
function filterCopy(filter) {
  return filter && { folders: [...filter.folders], pattern: filter.pattern, isolated: filter.isolated };
}

// The interface over the page's app (app.js).
export function scriptingInterface(app) {
  const d = app.d;
  return Object.freeze({
    setView: (v) => app.setView(v || {}),
    view: () => ({ x: app.view.x, y: app.view.y, scale: app.view.scale }),
    fit: () => {
      app.fit();
    },
    find: (text) => app.finder.find(text).map((i) => d.names[i]),
    findMembers: (text) => app.members.search(text).slots.map(({ box, line }) => ({
      name: d.names[box], slot: slotLine(d, box, line),
    })),
    filter: (given) => filterCopy(given === undefined ? app.filter : app.setFilter(given)),
    folder: (path) => {
      const shown = app.showFolder(String(path));
      if (shown) app.writeAddress();
      return shown;
    },
    select: (name) => app.selectName(name),
    selected: () => app.selectedName(),
    state: () => ({ ...app.state(), filter: filterCopy(app.filter) }),
    family: (name, depths) => {
      const given = depths || {};
      return app.familyOf(name, { up: depth(given.up, DEFAULT_UP), down: depth(given.down, DEFAULT_DOWN) });
    },
    diagram: () => {
      if (app.ownView()) app.toggleMode();
      else if (app.family.selected >= 0) app.centreOn(app.family.selected);
    },
    screenBox: (name) => app.screenBox(name),
    shown: () => (app.mode === "family" ? app.familyView.shown(app.view) : app.mode === "folder" ? app.folderShown() : null),
    panel: (name) => app.panels.show(name, false),
    address: () => ({ ...app.addressState(), filter: filterCopy(app.filter) }),
    exportSVG: (options) => exportSVG(app, options),
    exportPNG: (scale, options) => exportPNG(app, scale, options),
    theme: (name) => {
      if (name !== undefined) app.theme.set(name);
      return app.theme.name;
    },
  });
}
