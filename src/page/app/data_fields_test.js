// The data block cut into its fields and parsed one at a time: the same
// object as JSON.parse of the whole, whatever the texts hold.
import assert from "node:assert/strict";
import {test} from "node:test";
import {FIELD_KEYS, fieldTexts, parseFields} from "./data_fields.js";

function parsed(text) {
  const steps = parseFields(text);
  const keys = [];
  for (;;) {
    const step = steps.next();
    if (step.done) return {data: step.value, keys};
    keys.push(step.value);
  }
}

const block = (texts) => JSON.stringify({
  format: 1, title: texts.title, width: 30, height: 40, boxes: [0, 0, 7, 12, 0, 1],
  names: [texts.name], attributes: [texts.attributes], methods: [""], dirs: ["src"], files: [0, "a.li"],
  arrows: [0, 0, 1, 2],
});

test("each field is parsed in a step of its own, to the object JSON.parse gives", () => {
  const cases = [
    {title: "plain", name: "A", attributes: "x"},
    // Keys, quotes, backslashes and braces inside the texts.
    {title: ',"names":[', name: '\\",\\"arrows\\":', attributes: '"}'},
    {title: "\\", name: ',"boxes":[1,2]', attributes: "\u2028<&>"},
    {title: "", name: "", attributes: ',"methods":["x"],"dirs":'},
  ];
  for (const texts of cases) {
    const text = block(texts);
    const {data, keys} = parsed(text);
    assert.deepEqual(data, JSON.parse(text), texts.title);
    assert.deepEqual(keys, FIELD_KEYS);
  }
});

test("a text not in the writer's form is parsed whole", () => {
  for (const text of ['{"title":"x","format":1}', '{"format":1, "title":"x"}', "[1]", '{"format":1,"title":"x"}']) {
    assert.equal(fieldTexts(text), null, text);
    assert.deepEqual(parsed(text), {data: JSON.parse(text), keys: []}, text);
  }
  assert.throws(() => parsed('{"format":1'), SyntaxError);
});
