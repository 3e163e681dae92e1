// The marks the filters leave on a prototype's family or a folder laid out
// on its own: a link that passes hidden prototypes ("via N", drawn dashed)
// and a box's count of its hidden children.

const MARK_SIZE = 10; // px, as the slot lines

// The marks of a scene (family_scene.js) over the hierarchy as the filters
// leave it (filtered_graph.js): via, a count an arrow (0: a plain link);
// hiddenChildren, a count an item; any: whether there is one at all.
export function filterMarks(scene, graph) {
  const via = new Int32Array(scene.arrowCount);
  const hiddenChildren = new Int32Array(scene.count);
  let any = false;
  for (let e = 0; e < scene.arrowCount; e++) {
    const child = scene.node[scene.arrowChild[e]];
    const parent = scene.node[scene.arrowParent[e]];
    if (child < 0 || parent < 0) continue; // a bundle's link
    via[e] = graph.via(child, parent);
    any = any || via[e] > 0;
  }
  for (let k = 0; k < scene.count; k++) {
    if (scene.node[k] < 0) continue;
    hiddenChildren[k] = graph.hiddenChildren(scene.node[k]);
    any = any || hiddenChildren[k] > 0;
  }
  return { via, hiddenChildren, any };
}

// Draws the marks of the items and arrows listed (those in view) through a
// drawing context (painter.js), from origin (ox, oy): "via N" beside the
// middle of the link's first stretch, "+N hidden" on the line the box keeps
// for it at its foot.
export function drawMarks(g, scene, marks, view, ink) {
  g.textStyle(MARK_SIZE, ink);
  for (let k = 0; k < view.itemCount; k++) {
    const i = view.items[k];
    const n = marks.hiddenChildren[i];
    if (n > 0) g.text(`+${n} hidden`, scene.x[i] + 10 - view.ox, scene.y[i] + scene.h[i] - 5 - view.oy);
  }
  const labelled = new Set();
  for (let k = 0; k < view.segmentCount; k++) {
    const s = view.segments[k];
    const e = scene.segArrow[s];
    if (marks.via[e] === 0 || labelled.has(e)) continue;
    labelled.add(e);
    const x = (scene.seg[4 * s] + scene.seg[4 * s + 2]) / 2;
    const y = (scene.seg[4 * s + 1] + scene.seg[4 * s + 3]) / 2;
    g.text(`via ${marks.via[e]}`, x + 4 - view.ox, y - view.oy);
  }
}
