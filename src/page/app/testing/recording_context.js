// A drawing context (painter.js) that records what is drawn, for the
// painter's unit tests: each call as [name, ...arguments].
export class RecordingContext {
  constructor() {
    this.calls = [];
  }
}

for (const name of ["setScale", "beginPath", "moveTo", "lineTo", "rect", "fill", "stroke", "fillRect", "strokeRect",
  "textStyle", "text"]) {
  RecordingContext.prototype[name] = function record(...args) {
    this.calls.push([name, ...args]);
  };
}

// The calls that paint, each as one line: "stroke INK WIDTH: N lines" (N
// the moveTo calls of the path), "fill INK: N moves", "fillRect INK X Y W
// H", "strokeRect INK WIDTH X Y W H", "text SIZE INK S X Y".
export function painted(calls) {
  const out = [];
  let moves = 0;
  let lines = 0;
  let rects = 0;
  let style = null;
  for (const [name, ...a] of calls) {
    if (name === "beginPath") [moves, lines, rects] = [0, 0, 0];
    else if (name === "moveTo") moves++;
    else if (name === "lineTo") lines++;
    else if (name === "rect") rects++;
    else if (name === "stroke") out.push(`stroke ${a[0]} ${a[1]}${a[2] ? ` dash ${a[2]}` : ""}: ${shape(moves, lines, rects)}`);
    else if (name === "fill") out.push(`fill ${a[0]}: ${shape(moves, lines, rects)}`);
    else if (name === "fillRect") out.push(`fillRect ${a[4]} ${a.slice(0, 4).join(" ")}`);
    else if (name === "strokeRect") out.push(`strokeRect ${a[4]} ${a[5]} ${a.slice(0, 4).join(" ")}`);
    else if (name === "textStyle") style = a;
    else if (name === "text") out.push(`text ${style[0]} ${style[1]} ${a.join(" ")}`);
  }
  return out;
}

function shape(moves, lines, rects) {
  const parts = [];
  if (moves > 0) parts.push(`${moves} moves, ${lines} lines`);
  if (rects > 0) parts.push(`${rects} rects`);
  return parts.join(", ") || "empty";
}
