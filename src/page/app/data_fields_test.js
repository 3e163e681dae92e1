// The data block cut into its fields and parsed one at a time: the same
// object as JSON.parse of the whole, whatever the texts hold.
import assert from "node:assert/strict";
import {test} from "node:test";
import {FIELD_KEYS, FieldText, fieldTexts, parseFields} from "./data_fields.js";
import {Diagram} from "./diagram.js";
import {MemberIndex} from "./member_index.js";
import {NameSearch} from "./name_search.js";

function parsed(text, later) {
  const steps = parseFields(text, later);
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

test("slots left for later read as parsed at once, whenever they are first asked for", () => {
  const text = JSON.stringify({
    format: 1, title: "t", width: 30, height: 40, boxes: [0, 0, 7, 12, 2, 0, 9, 0, 7, 12, 0, 0],
    names: ["A", "B"], attributes: ["+ size: int\n- \"q\", ,", ""], methods: ["", "+ size()"], dirs: [], files: [-1, "a.li", -1, "b.li"],
    arrows: [],
  });
  const slots = ["attributes", "methods"];
  const {data, keys} = parsed(text, slots);
  assert.deepEqual(keys, FIELD_KEYS.filter((k) => !slots.includes(k)), "no step parses them");
  assert.ok(data.attributes instanceof FieldText && data.methods instanceof FieldText);
  const whole = new Diagram(JSON.parse(text));
  const asked = [
    (d) => d.boxLines(0), // the details panel and the drawing read a box's lines
    (d) => new MemberIndex(d, new NameSearch(d.names)).search("size"), // the search by member
  ];
  for (const ask of asked) {
    const diagram = new Diagram(parsed(text, slots).data);
    assert.deepEqual(ask(diagram), ask(whole));
    assert.deepEqual([diagram.attributes, diagram.methods], [whole.attributes, whole.methods]);
  }
  const stepped = new Diagram(parsed(text, slots).data);
  for (const _ of stepped.parsingSlots()); // eslint-disable-line no-unused-vars
  assert.deepEqual(stepped.slotTexts, {attributes: whole.attributes, methods: whole.methods}, "parsed in steps");
  assert.deepEqual(new FieldText("[1,").value(), [], "a text that cannot be read gives no slots");
});
