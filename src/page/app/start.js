// Start-up: reads the data block, builds the page, hands the scripting
// interface to the window and marks the page ready after the first draw.
// The page's one module that runs anything as it loads: the build starts
// from it and takes in the modules it imports (cmake/embed_page.cmake).

import {App} from "./app.js";
import {NAMES_SCALE} from "./detail_levels.js";
import {Diagram} from "./diagram.js";
import {Input} from "./input.js";
import {scriptingInterface} from "./scripting_interface.js";

function readData() {
  const block = document.getElementById("data");
  const data = JSON.parse(block.textContent);
  if (!data || data.format !== 1) throw new Error("unknown data format");
  return data;
}

function start() {
  let data;
  try {
    data = readData();
  } catch (error) {
    document.documentElement.dataset.state = "error";
    document.body.append(Object.assign(document.createElement("p"), {
      className: "failure",
      textContent: "This page's diagram could not be read: " + error.message,
    }));
    return;
  }
  const diagram = new Diagram(data);
  document.title = diagram.title === "" ? "protodiag" : diagram.title + " \u2014 protodiag";
  const app = new App(diagram);
  window.protodiag = scriptingInterface(app);
  new Input(app).listen();
  app.updateBar();
  // A diagram too small to show names when fitted (a strip): the first
  // screen shows them in the outline.
  if (app.fitScale() < NAMES_SCALE) app.defaultPanel = "outline";
  if (app.defaultPanel !== null) app.panels.show(app.defaultPanel, false);
  app.readAddress();
  app.drawNow();
  document.documentElement.dataset.state = "ready";
  app.refineLater();
  app.indexLater();
}

start();
