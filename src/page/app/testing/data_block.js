// Data blocks for the page's unit tests, in the format the page writer
// writes (src/page/README.md), made from a few plain records.

// One arrow's record: p, the parent's box; route, the stored points after
// the start as [dx, dy, copies] (offsets from the point before); start,
// the copies of the start; head, the head's end as an offset from the aim
// point.
export function arrowRecord(p, { route = [], start = 0, head = [0, 0] } = {}) {
  const record = [p, 4 * route.length + start];
  for (const [dx, dy, copies = 0] of route) record.push(dx, 4 * dy + copies);
  record.push(head[0], head[1]);
  return record;
}

// A data block of boxes, each {name, x, y, w, h, a, arrows: [record], dir,
// file, attributes, methods}; every field but name has a default: boxes
// 70 x 36 in a row 100 px apart, no arrows.
export function dataBlock(boxes, { title = "src", width = 0, height = 0, dirs = ["src"] } = {}) {
  const data = {
    format: 1, title, width, height, boxes: [], names: [], attributes: [], methods: [], dirs, files: [], arrows: [],
  };
  boxes.forEach((b, i) => {
    const arrows = b.arrows ?? [];
    data.boxes.push(b.x ?? 100 * i, b.y ?? 0, b.w ?? 70, b.h ?? 36, b.a ?? 0, arrows.length);
    data.names.push(b.name);
    data.attributes.push(b.attributes ?? "");
    data.methods.push(b.methods ?? "");
    data.files.push(b.dir ?? 0, b.file ?? b.name.toLowerCase() + ".li");
    for (const record of arrows) data.arrows.push(...record);
  });
  return data;
}

// The data block of a hierarchy: {NAME: [parent names]}, each parent's
// arrow drawn straight, boxes in the order given.
export function hierarchyBlock(parentsByName) {
  const names = Object.keys(parentsByName);
  const index = new Map(names.map((n, i) => [n, i]));
  return dataBlock(names.map((name) => ({
    name,
    arrows: parentsByName[name].map((p) => {
      if (!index.has(p)) throw new Error(`${name}'s parent ${p} is no box`);
      return arrowRecord(index.get(p));
    }),
  })));
}
