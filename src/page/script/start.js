// Start-up: reads the data block, builds the page, hands the scripting
// interface to the window and marks the page ready after the first draw.

/* global App, Diagram, Input, NAMES_SCALE */

// For the tests, the benchmark and curious users (src/page/README.md).
function scriptingInterface(app) {
  const d = app.d;
  return Object.freeze({
    setView: (v) => app.setView(v || {}),
    view: () => ({ x: app.view.x, y: app.view.y, scale: app.view.scale }),
    fit: () => {
      app.fit();
    },
    find: (text) => d.find(text).map((i) => d.names[i]),
    select: (name) => app.selectName(name),
    selected: () => app.selectedName(),
    state: () => app.state(),
    family: (name, depths) => app.familyOf(name, depths || {}),
    diagram: () => {
      if (app.mode === "family") app.toggleMode();
      else if (app.family.selected >= 0) app.centreOn(app.family.selected);
    },
    screenBox: (name) => app.screenBox(name),
    shown: () => (app.mode === "family" ? app.familyView.shown() : null),
    panel: (name) => app.panels.show(name, false),
  });
}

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
  if (app.fitScale() < NAMES_SCALE) app.panels.show("outline", false);
  app.readAddress();
  app.drawNow();
  document.documentElement.dataset.state = "ready";
  app.refineLater();
}

start();
