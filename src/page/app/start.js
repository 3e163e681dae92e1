// Start-up: reads the data block and builds the page in slices, saying how
// far it is, then hands the scripting interface to the window and marks the
// page ready after the first draw. The page's one module that runs anything
// as it loads: the build starts from it and takes in the modules it imports
// (cmake/embed_page.cmake).

import {App} from "./app.js";
import {parseFields} from "./data_fields.js";
import {NAMES_SCALE} from "./detail_levels.js";
import {Diagram} from "./diagram.js";
import {Input} from "./input.js";
import {renderingParts} from "./renderer.js";
import {scriptingInterface} from "./scripting_interface.js";
import {SlicedJob} from "./sliced_work.js";
import {Theme} from "./theme.js";

// A slice of the load's: long enough that the slices cost little, short
// enough that the page shows its progress as it goes.
const LOAD_SLICE_MS = 100;
// A data block up to this long (characters) is loaded in one task: it
// takes a few tens of milliseconds a megabyte, so that task is no longer
// than a slice would be, and the page is ready a frame or two earlier.
const AT_ONCE_LENGTH = 4_500_000;

// What the progress line says of each stage, in the order they come.
const STAGES = {
  read: "reading the diagram",
  boxes: "reading the boxes",
  bounds: "measuring the drawing",
  bitmap: "drawing the whole diagram",
  page: "making the page",
};
const STAGE_NAMES = Object.keys(STAGES);
// The fields parsed once the page is ready (or when first needed): the
// first screen draws no slot.
const SLOT_FIELDS = ["attributes", "methods"];

// Tasks of their own, one after the other, without the delay browsers add
// to timers set from timers (slices scheduled from slices).
function taskScheduler() {
  const channel = new MessageChannel();
  const queue = [];
  channel.port1.onmessage = () => queue.shift()();
  return (run) => {
    queue.push(run);
    channel.port2.postMessage(0);
  };
}

// The progress line: what is being done and how far.
function showStage(name) {
  performance.mark(`load: ${name}`);
  const line = document.getElementById("loading");
  const k = STAGE_NAMES.indexOf(name) + 1;
  line.textContent = `Loading: ${STAGES[name]} (step ${k} of ${STAGE_NAMES.length})\u2026 ` +
    "The controls work in a moment.";
}

// The window in device pixels, if the page opens on the fitted view (an
// address without a view of its own): the bitmap made at load need be no
// finer than that.
function fittedScreen() {
  const dpr = window.devicePixelRatio || 1;
  return /[#&]view=/.test(location.hash) ? null : { w: window.innerWidth * dpr, h: window.innerHeight * dpr };
}

function fail(error) {
  document.documentElement.dataset.state = "error";
  document.getElementById("loading").hidden = true;
  document.body.append(Object.assign(document.createElement("p"), {
    className: "failure",
    textContent: "This page's diagram could not be read: " + error.message,
  }));
}

function* load(text, schedule) {
  // The colour toggle works at once; the page follows it once it is up.
  let app = null;
  const theme = new Theme((colours) => app?.setColours(colours));
  showStage("read");
  yield;
  let data;
  try {
    data = yield* parseFields(text, SLOT_FIELDS);
    if (!data || data.format !== 1) throw new Error("unknown data format");
  } catch (error) {
    fail(error);
    return;
  }
  showStage("boxes");
  const diagram = new Diagram(data, true);
  data = null;
  yield* diagram.reading;
  const parts = yield* renderingParts(diagram, theme.colours, showStage, fittedScreen());
  showStage("page");
  yield;
  app = open(diagram, parts, theme, schedule);
}

function open(diagram, parts, theme, schedule) {
  document.title = diagram.title === "" ? "protodiag" : diagram.title + " \u2014 protodiag";
  const app = new App(diagram, parts, theme);
  app.schedule = schedule;
  window.protodiag = scriptingInterface(app);
  new Input(app).listen();
  app.updateBar();
  // A diagram too small to show names when fitted (a strip): the first
  // screen shows them in the outline.
  if (app.fitScale() < NAMES_SCALE) app.defaultPanel = "outline";
  if (app.defaultPanel !== null) app.panels.show(app.defaultPanel, false);
  app.readAddress();
  app.drawNow();
  document.getElementById("loading").hidden = true;
  document.documentElement.dataset.state = "ready";
  performance.mark("load: ready");
  // What was typed into the search field while the page loaded.
  if (app.search.field.value !== "") app.search.update();
  // The slots' texts, a task each, before the indexes that read them.
  new SlicedJob(diagram.parsingSlots(), { schedule, budget: 0 }).start();
  // The search's indexes, in slices of their own.
  app.indexLater();
  // Then, in slices between frames: the indexes (finished at once by a
  // draw that needs them first), and the finer bitmaps.
  const indexing = new SlicedJob(app.renderer.indexing(), { schedule });
  indexing.onDone(() => app.refineLater());
  indexing.start();
  return app;
}

function start() {
  performance.mark("load: start");
  const schedule = taskScheduler();
  const text = document.getElementById("data").textContent;
  const job = new SlicedJob(load(text, schedule), { schedule, budget: LOAD_SLICE_MS });
  if (text.length <= AT_ONCE_LENGTH) job.finish();
  else job.start();
}

start();
