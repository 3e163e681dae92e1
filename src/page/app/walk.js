// Walking the hierarchy from a prototype: to its first parent, its first
// child, or its previous or next sibling.

// The box the walk leads to from box i, or -1. where: "parent", "child"
// (the first one other than i itself), "previous" or "next" (among the
// children of i's first parent, each once, in box order).
export function walkTo(diagram, i, where) {
  if (i < 0) return -1;
  const others = (list) => list.filter((j) => j !== i);
  if (where === "parent") return others(diagram.parentsOf(i))[0] ?? -1;
  if (where === "child") return others(diagram.childrenOf(i))[0] ?? -1;
  const parent = others(diagram.parentsOf(i))[0];
  if (parent === undefined) return -1;
  const siblings = Array.from(new Set(diagram.childrenOf(parent)));
  const at = siblings.indexOf(i);
  return siblings[at + (where === "next" ? 1 : -1)] ?? -1;
}
