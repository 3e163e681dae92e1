// Texts as the SVG shows them: runs of white space as one space, none at
// either end.

// What the SVG shows of a line.
export function collapse(text) {
  return text.replace(/[ \t\r\n]+/g, " ").trim();
}

// A compartment's lines as drawn (the data block joins them with "\n"):
// "" draws nothing.
export function compartmentLines(text) {
  return text === "" ? [] : text.split("\n").map(collapse);
}
