// A folder laid out on its own, drawn as the family view draws a family
// (family_view.js): the folder's prototypes in levels with the links among
// them, their parents from outside as faint boxes.

import {layoutFolder} from "./family_layout.js";
import {naturalOrder} from "./ranking.js";

const IN_FOLDER = 8; // a flag of the highlight: any but 0 draws in full ink

// The most prototypes a folder laid out on its own holds. The layered
// layout of a thousand takes more than half a second, and of the tens of
// thousands under a large tree's root, more memory than a tab is given; a
// folder beyond stays lit in the whole diagram.
export const FOLDER_VIEW_MOST = 2000;

// The highlight of a folder on its own: its prototypes in full ink and the
// links among them stand out; the parents from outside, and the links to
// them, are dimmed.
class FolderHighlight {
  constructor(scene) {
    this.scene = scene;
    this.selected = -1;
    this.flags = new Uint8Array(scene.count);
    scene.layout.items.forEach((it, k) => {
      this.flags[k] = it.outside ? 0 : IN_FOLDER;
    });
  }

  active() {
    return true;
  }

  isFamilyArrow(e) {
    return this.flags[this.scene.arrowChild[e]] !== 0 && this.flags[this.scene.arrowParent[e]] !== 0;
  }
}

// FolderView: lays out a folder's prototypes in the family view's canvas
// and view (familyView: family_view.js), full or names-only boxes.
export class FolderView {
  constructor(diagram, familyView) {
    this.d = diagram;
    this.view = familyView;
    this.byName = naturalOrder(diagram.names);
    this.members = [];
  }

  build(members, namesOnly) {
    this.members = members;
    const options = { rowWidth: this.view.rowWidth(), compare: this.byName };
    const layout = layoutFolder(this.view.graph(namesOnly), members, options);
    return this.view.setScene(layout, namesOnly, (scene) => new FolderHighlight(scene), -1);
  }

  // Lays out the folder's prototypes and returns the view it opens at,
  // as the family view chooses it (style: "auto", "names" or "full").
  open(members, style) {
    return this.view.openWith((namesOnly) => this.build(members, namesOnly), style,
      () => this.view.areaMayFit(this.fullArea(members)));
  }

  // The area of the full boxes the folder's layout draws: its prototypes
  // and their parents from outside (no layout).
  fullArea(members) {
    const graph = this.view.graph(false);
    const drawn = new Set(members);
    for (const c of members) for (const p of graph.parents(c)) drawn.add(p);
    let area = 0;
    for (const v of drawn) {
      const { w, h } = graph.size(v);
      area += w * h;
    }
    return area;
  }

  // What protodiag.shown() says of it at view: every box drawn (the
  // folder's prototypes, then the parents from outside), the latter apart,
  // every link drawn (as the family view gives them) and how many of the
  // folder's prototypes the filters hide.
  shown(view, hiddenCount) {
    const items = this.view.scene.layout.items;
    const names = this.d.names;
    const inside = items.filter((it) => !it.outside).map((it) => names[it.node]);
    const outside = items.filter((it) => it.outside).map((it) => names[it.node]);
    return { boxes: inside.concat(outside), outside, bundles: [], links: this.view.linksShown(view), hidden: hiddenCount };
  }
}
