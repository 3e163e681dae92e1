// The address's grammar (src/page/README.md): the fragment each state is
// written as, the state each fragment is read as, and the fragments that
// follow neither form.
import assert from "node:assert/strict";
import {test} from "node:test";
import {DEFAULT_DOWN, DEFAULT_UP, addressOf, parseAddress} from "./address.js";

const state = (fields) => ({
  mode: "diagram", name: null, up: DEFAULT_UP, down: DEFAULT_DOWN, show: "both", folder: null, filter: null, ...fields,
});
const filter = (fields) => ({folders: [], pattern: "", isolated: false, ...fields});

// Each state, its fragment, and back.
const FORMS = [
  [state({}), ""],
  [state({name: "SHAPE"}), "#SHAPE"],
  [state({name: "CAFÉ#1 & x=2"}), "#CAF%C3%89%231%20%26%20x%3D2"],
  [state({name: ""}), "#diagram="],
  [state({mode: "family", name: "SHAPE"}), "#family=SHAPE"],
  [state({mode: "family", name: "A", up: 2, down: Infinity, show: "ancestors"}), "#family=A&up=2&down=all&show=ancestors"],
  [state({mode: "family", name: "A", up: 0, down: 0}), "#family=A&up=0&down=0"],
  [state({name: "A", down: 3}), "#diagram=A&down=3"],
  [state({show: "descendants"}), "#diagram&show=descendants"],
  [state({mode: "family", name: "A", up: 999999999}), "#family=A&up=999999999"],
  [state({mode: "folder", folder: "src/lib core"}), "#folder=src%2Flib%20core"],
  [state({mode: "folder", folder: "/"}), "#folder=%2F"],
  [state({filter: filter({isolated: true})}), "#diagram&isolated=yes"],
  [state({name: "A", filter: filter({pattern: "*_TEST & x"})}), "#diagram=A&pattern=*_TEST%20%26%20x"],
  [state({mode: "family", name: "A", down: 2, filter: filter({folders: ["a,b", "c"], isolated: true})}),
    "#family=A&down=2&folders=a%2Cb,c&isolated=yes"],
  [state({mode: "folder", folder: "lib", filter: filter({folders: ["lib/tests"]})}), "#folder=lib&folders=lib%2Ftests"],
];

test("a state is written in the shortest form that holds it, and reads back as it was", () => {
  for (const [s, fragment] of FORMS) {
    assert.equal(addressOf(s), fragment, JSON.stringify(s));
    assert.deepEqual(parseAddress(fragment.slice(1)), s, fragment);
  }
});

test("a fragment with neither = nor & is a name, as it always was", () => {
  const table = [
    ["SHAPE", "SHAPE"],
    ["CAF%C3%89", "CAFÉ"],
    ["family", "family"],
    ["folder", "folder"],
    ["a%3Db", "a=b"],
  ];
  for (const [raw, name] of table) assert.deepEqual(parseAddress(raw), state({name}), raw);
});

test("a fragment that follows neither form reads as nothing", () => {
  const table = [
    "family&up=1", // a family with no name
    "tree=A",
    "family=A&up=1&up=2",
    "family=A&up=-1",
    "family=A&up=1000000000",
    "family=A&down=1.5",
    "family=A&show=neither",
    "family=A&size=3",
    "family=A&up",
    "family=A&up=1=2",
    "family=A=B",
    "folder&up=1", // a folder needs its path
    "diagram&isolated=no",
    "diagram&pattern=",
    "diagram&folders=",
    "diagram&folders=a,,b",
    "diagram&isolated=yes&isolated=yes",
    "diagram&folders=%E0%A4%A",
    "family=%E0%A4%A",
    "%E0%A4%A",
  ];
  for (const raw of table) assert.equal(parseAddress(raw), null, raw);
});
