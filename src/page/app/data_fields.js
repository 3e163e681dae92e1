// The data block's text cut into the texts of its fields, so each can be
// parsed in a task of its own: a 40 MB block parsed at once holds the page
// for hundreds of milliseconds.

// The keys in the order the writer puts them (src/page/README.md).
export const FIELD_KEYS = ["format", "title", "width", "height", "boxes", "names", "attributes", "methods", "dirs",
  "files", "arrows"];

// The text of each field's value, by key, or null when the text is not in
// the writer's form (then it is parsed whole). Inside a JSON string every
// quotation mark is escaped, so `,"names":` can only be the key itself.
export function fieldTexts(text) {
  const prefix = `{"${FIELD_KEYS[0]}":`;
  if (!text.startsWith(prefix) || !text.endsWith("}")) return null;
  const fields = {};
  let from = prefix.length;
  for (let k = 1; k <= FIELD_KEYS.length; k++) {
    const last = k === FIELD_KEYS.length;
    const end = last ? text.length - 1 : text.indexOf(`,"${FIELD_KEYS[k]}":`, from);
    if (end < 0) return null;
    fields[FIELD_KEYS[k - 1]] = text.slice(from, end);
    if (!last) from = end + FIELD_KEYS[k].length + 4;
  }
  return fields;
}

// A field's text left to be parsed when it is first needed.
export class FieldText {
  constructor(text) {
    this.text = text;
  }

  // The value, as JSON.parse gives it; an array left unreadable is empty
  // (the rest of the page still works).
  value() {
    try {
      const v = JSON.parse(this.text);
      return Array.isArray(v) ? v : [];
    } catch {
      return [];
    }
  }
}

// Parses the fields one at a time, yielding between them (a generator's
// steps, see sliced_work.js), with the key next parsed as each step's value;
// returns the data block's object, as JSON.parse(text) would give it, but
// for the fields of `later` (arrays), left as their FieldText.
export const parseFields = function* parseFields(text, later = []) {
  const fields = fieldTexts(text);
  if (fields === null) return JSON.parse(text);
  const data = {};
  for (const key of FIELD_KEYS) {
    if (later.includes(key)) {
      data[key] = new FieldText(fields[key]);
      continue;
    }
    yield key;
    data[key] = JSON.parse(fields[key]);
  }
  return data;
};

// The value of a field that may have been left for later.
export function fieldValue(field) {
  return field instanceof FieldText ? field.value() : field;
}
