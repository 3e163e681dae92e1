// The folder outline's model: the directories of the source paths as a
// tree, each folder with the number of prototypes under it, each file a
// row that selects its prototype and shows its name; the hidden prototypes
// left out.

import {inFolder} from "./filters.js";
import {naturalCompare, plainCompare} from "./ranking.js";
import {collapse} from "./shown_text.js";

// The boxes whose source lies in the folder (a path as the source paths
// begin), or under it.
export function boxesIn(d, path) {
  const inside = d.dirs.map((dir) => inFolder(String(dir), path));
  const boxes = [];
  for (let i = 0; i < d.count; i++) {
    const dir = d.files[2 * i];
    if (dir >= 0 && dir < inside.length && inside[dir]) boxes.push(i);
  }
  return boxes;
}

// Folders: what the folder tree view shows. Folders are split from the
// directories at "/", and a folder that holds one folder and no file is
// shown joined with it ("a/b"), so the directory argument's own path is
// one row. Folders come first, by name, then the files, by name (natural
// order: ranking.js). Keys: a file's row is its box's index, a folder's is
// -1 - its number. hidden: a flag a box (filters.js), or null; a folder
// with nothing shown under it has no row.
export class Folders {
  constructor(diagram, hidden, onChoose, onLight) {
    this.d = diagram;
    this.hidden = hidden;
    this.onChoose = onChoose;
    this.onLight = onLight;
    // Folder 0 is the top, which is not shown: its folders and files are
    // the roots.
    this.name = [""];
    this.path = [""];
    this.parent = [-1];
    this.sub = [new Map()];
    this.files = [[]];
    this.total = [0];
    this.shownName = [""];
    this.read();
  }

  folder(parent, name) {
    let f = this.sub[parent].get(name);
    if (f === undefined) {
      f = this.name.length;
      this.name.push(name);
      this.path.push(parent === 0 ? name : this.path[parent] + "/" + name);
      this.parent.push(parent);
      this.sub.push(new Map());
      this.files.push([]);
      this.total.push(0);
      this.shownName.push(name);
      this.sub[parent].set(name, f);
    }
    return f;
  }

  // Every folder is made after its parent, so adding the totals up from
  // the last folder to the first counts each prototype in every folder
  // above it.
  read() {
    const d = this.d;
    this.ofDir = d.dirs.map((dir) => String(dir).split("/").reduce((f, part) => this.folder(f, part), 0));
    for (let i = 0; i < d.count; i++) if (!this.hidden || !this.hidden[i]) this.files[this.folderOf(i)].push(i);
    for (let f = this.name.length - 1; f >= 0; f--) {
      this.total[f] += this.files[f].length;
      if (f > 0) this.total[this.parent[f]] += this.total[f];
    }
  }

  folderOf(i) {
    const dir = this.d.files[2 * i];
    return dir >= 0 && dir < this.ofDir.length ? this.ofDir[dir] : 0;
  }

  // The keys of the rows from the top down to box i's file: the folders
  // above it that have rows of their own (not joined with the one they
  // hold), then the file.
  pathTo(i) {
    const keys = [i];
    for (let f = this.folderOf(i); f > 0; f = this.parent[f]) {
      if (this.sub[f].size !== 1 || this.files[f].length > 0) keys.push(-1 - f);
    }
    return keys.reverse();
  }

  // The folder a row shows for folder f: the last of its chain of folders
  // that hold one folder and no file.
  joined(f) {
    let g = f;
    let name = this.name[f] === "" ? "/" : this.name[f];
    while (this.sub[g].size === 1 && this.files[g].length === 0) {
      g = this.sub[g].values().next().value;
      name = name === "/" ? "/" + this.name[g] : name + "/" + this.name[g];
    }
    this.shownName[g] = name;
    return g;
  }

  fileName(i) {
    return String(this.d.files[2 * i + 1]);
  }

  protoName(i) {
    return collapse(this.d.names[i]) || "(no name)";
  }

  listed(f) {
    const byName = (a, b) => naturalCompare(a.name, b.name) || plainCompare(a.name, b.name) || a.key - b.key;
    const folders = [...this.sub[f].values()].filter((g) => this.total[g] > 0).map((g) => {
      const shown = this.joined(g);
      return { key: -1 - shown, leaf: false, name: this.shownName[shown] };
    }).sort(byName);
    const files = this.files[f].map((i) => ({ key: i, leaf: true, name: this.fileName(i), mark: this.protoName(i) }))
      .sort(byName);
    return folders.concat(files);
  }

  // --- the tree view's model

  roots() {
    return this.listed(0);
  }

  kids(row) {
    return this.listed(-1 - row.key);
  }

  label(key) {
    return key < 0 ? this.shownName[-1 - key] : this.fileName(key);
  }

  beginDraw() {}

  count(key) {
    return key < 0 ? String(this.total[-1 - key]) : "";
  }

  activate(row) {
    if (row.key >= 0) this.onChoose(row.key);
    else this.onLight(this.path[-1 - row.key], this.boxesUnder(-1 - row.key));
  }

  // The boxes of the files in folder f and in every folder under it.
  boxesUnder(f) {
    const boxes = [];
    const stack = [f];
    while (stack.length > 0) {
      const g = stack.pop();
      for (const i of this.files[g]) boxes.push(i);
      for (const h of this.sub[g].values()) stack.push(h);
    }
    return boxes;
  }
}
