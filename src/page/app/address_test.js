// The address's grammar (src/page/README.md): the fragment each state is
// written as, the state each fragment is read as, and the fragments that
// follow neither form.
import assert from "node:assert/strict";
import {test} from "node:test";
import {addressOf, defaultState, parseAddress} from "./address.js";

const state = (fields) => ({...defaultState(), ...fields});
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
  // The view, the panel, the boxes, the bundles and the lit folder.
  [state({name: "SHAPE", view: {x: 1200.5, y: -340, scale: 0.741}}), "#diagram=SHAPE&view=1200.5,-340,0.741"],
  [state({view: {x: 0, y: 0, scale: 16}}), "#diagram&view=0,0,16"],
  [state({view: {x: 5, y: 6, scale: 0.00002539}}), "#diagram&view=5,6,0.00002539"],
  [state({name: "A", panel: "outline"}), "#diagram=A&panel=outline"],
  [state({panel: "none"}), "#diagram&panel=none"],
  [state({mode: "family", name: "A", boxes: "names"}), "#family=A&boxes=names"],
  [state({name: "A", boxes: "full"}), "#diagram=A&boxes=full"],
  [state({mode: "family", name: "HUB", open: ["HUB", "A,B&C=D", ""]}), "#family=HUB&open=HUB,A%2CB%26C%3DD,"],
  [state({mode: "family", name: "A", down: 2, show: "descendants", open: ["B,1", "É&C"]}),
    "#family=A&down=2&show=descendants&open=B%2C1,%C3%89%26C"],
  [state({folder: "src/lib/a b&c"}), "#diagram&folder=src%2Flib%2Fa%20b%26c"],
  [state({folder: "x", panel: "folders", view: {x: 1, y: 2, scale: 1}}), "#diagram&folder=x&panel=folders&view=1,2,1"],
  [state({mode: "family", name: "A", up: 2, down: 0, show: "ancestors", boxes: "full", open: ["A"], panel: "folders",
    view: {x: -1.5, y: 2.5, scale: 1.25}}),
  "#family=A&up=2&down=0&show=ancestors&boxes=full&open=A&panel=folders&view=-1.5,2.5,1.25"],
  // A folder on its own, and the filters.
  [state({mode: "folder", folder: "src/lib core"}), "#folder=src%2Flib%20core"],
  [state({mode: "folder", folder: "/", panel: "folders"}), "#folder=%2F&panel=folders"],
  [state({filter: filter({isolated: true})}), "#diagram&isolated=yes"],
  [state({name: "A", filter: filter({pattern: "*_TEST & x"})}), "#diagram=A&pattern=*_TEST%20%26%20x"],
  [state({mode: "family", name: "A", down: 2, filter: filter({folders: ["a,b", "c"], isolated: true})}),
    "#family=A&down=2&folders=a%2Cb,c&isolated=yes"],
  [state({mode: "folder", folder: "lib", filter: filter({folders: ["lib/tests"]}), view: {x: 1, y: 2, scale: 1}}),
    "#folder=lib&folders=lib%2Ftests&view=1,2,1"],
  [state({folder: "lib", filter: filter({pattern: "x"})}), "#diagram&folder=lib&pattern=x"],
];

test("a state is written in the shortest form that holds it, and reads back as it was", () => {
  for (const [s, fragment] of FORMS) {
    assert.equal(addressOf(s), fragment, JSON.stringify(s));
    assert.deepEqual(parseAddress(fragment.slice(1)), s, fragment);
  }
});

test("the view is written to a tenth of a pixel and four digits of scale", () => {
  const table = [
    [{x: 1200.5412, y: -340.06, scale: 0.74123456}, "1200.5,-340.1,0.7412"],
    [{x: -0.04, y: 9e6 + 0.25, scale: 2}, "0,9000000.3,2"],
    [{x: 3, y: 4, scale: 3.3e-7}, "3,4,0.00000033"],
  ];
  for (const [view, text] of table) {
    const fragment = addressOf(state({view}));
    assert.equal(fragment, `#diagram&view=${text}`);
    const back = parseAddress(fragment.slice(1)).view;
    for (const key of ["x", "y"]) assert.ok(Math.abs(back[key] - view[key]) <= 0.05 + 1e-6, `${key} of ${text}`);
    assert.ok(Math.abs(back.scale / view.scale - 1) < 1e-3, `scale of ${text}`);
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
    "family=%E0%A4%A",
    "%E0%A4%A",
    "diagram&view=1,2",
    "diagram&view=1,2,0",
    "diagram&view=1,2,-1",
    "diagram&view=a,2,1",
    "diagram&view=1,2,1,4",
    "diagram&view=1e3,2,1",
    "diagram&view=1,2,1&view=1,2,1",
    "diagram&panel=left",
    "diagram&boxes=small",
    "diagram=A&open=A", // bundles open in a family view only
    "diagram=A&folder=src", // a lit folder has nothing selected
    "family=A&folder=src",
    "family=A&open=%E0%A4%A",
    "family=A&open=B&open=C",
    "diagram&folder=%E0%A4%A",
    "folder&up=1", // a folder on its own needs its path
    "folder=lib&folder=lib",
    "diagram&isolated=no",
    "diagram&pattern=",
    "diagram&folders=",
    "diagram&folders=a,,b",
    "diagram&isolated=yes&isolated=yes",
    "diagram&folders=%E0%A4%A",
  ];
  for (const raw of table) assert.equal(parseAddress(raw), null, raw);
});
