// The family view as a layered drawing, seen through protodiag.shown().links
// and screenBox: on a fixture with multiple inheritance, long links (a child
// whose parents are one and three levels up), a fan of 150 and a diamond
// lattice, every family at two depths and with its bundles opened has no
// link over a box that is not one of its ends, and every link's ends on its
// two boxes (and so in every folder on its own); bundles open and close again by click and by key, and the open
// ones are in the address and its history; an opened fan of 150 opens
// legible and the wheel scrolls it.
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

let browser;
let url;
let names;
let folders;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  const model = h.layeredModel({fan: 150});
  names = [...model.keys()];
  let dir;
  ({url, dir} = h.drawTree(work, "tree", h.modelFiles(model)));
  // The whole tree and each of its folders (one a prefix of the names).
  folders = [dir, ...new Set(names.map((n) => `${dir}/${n.split("_")[0].toLowerCase()}`))];
});

// In the page: every family of list at two depths, and with its bundles
// opened, then each folder of paths on its own; for each, fitted, the links
// that pass over a box not theirs and the links whose ends are off their
// boxes, as texts.
function sweep(list, paths = []) {
  const out = [];
  for (const path of paths) {
    protodiag.folder(path);
    out.push({name: path, folder: true, ...faults()});
  }
  for (const name of list) {
    for (const down of [1, 2]) {
      protodiag.family(name, {down});
      out.push({name, down, ...faults()});
      if (protodiag.shown().bundles.length > 0) {
        document.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter", bubbles: true}));
        out.push({name, down, opened: true, ...faults()});
      }
    }
  }
  return out;

  function faults() {
  protodiag.fit();
  const shown = protodiag.shown();
  const boxes = new Map(shown.boxes.map((n) => [n, protodiag.screenBox(n)]));
  const bundles = shown.bundles.map((b) => b.box);
  const all = [...boxes.entries(), ...bundles.map((b, k) => [`bundle ${k}`, b])];
  // The inside of a box (1 px in from its edges) met by the segment a-b.
  const through = (a, b, r) => {
    let t0 = 0;
    let t1 = 1;
    const slabs = [[a[0], b[0] - a[0], r.x + 1, r.x + r.width - 1], [a[1], b[1] - a[1], r.y + 1, r.y + r.height - 1]];
    for (const [from, delta, lo, hi] of slabs) {
      if (delta === 0) {
        if (from <= lo || from >= hi) return false;
        continue;
      }
      const [ta, tb] = [(lo - from) / delta, (hi - from) / delta];
      t0 = Math.max(t0, Math.min(ta, tb));
      t1 = Math.min(t1, Math.max(ta, tb));
      if (t0 >= t1) return false;
    }
    return true;
  };
  const on = ([x, y], r) => {
    const e = 1.5;
    const inside = x >= r.x - e && x <= r.x + r.width + e && y >= r.y - e && y <= r.y + r.height + e;
    return inside && (Math.abs(x - r.x) < e || Math.abs(x - r.x - r.width) < e || Math.abs(y - r.y) < e ||
      Math.abs(y - r.y - r.height) < e);
  };
  const found = [];
  for (const l of shown.links) {
    const child = l.child === null ? null : boxes.get(l.child);
    const parent = boxes.get(l.parent);
    const p = l.points;
    if (child && !on(p[0], child)) found.push(`${l.child} -> ${l.parent} starts off ${l.child}`);
    if (!on(p[p.length - 1], parent)) found.push(`${l.child} -> ${l.parent} ends off ${l.parent}`);
    for (const [name, r] of all) {
      if (name === l.child || name === l.parent || (l.child === null && r === p[0])) continue;
      if (l.child === null && on(p[0], r)) continue; // the bundle's own box
      for (let j = 0; j + 1 < p.length; j++) {
        if (through(p[j], p[j + 1], r)) {
          found.push(`${l.child} -> ${l.parent} passes over ${name}`);
          break;
        }
      }
    }
  }
  return {links: shown.links.length, boxes: shown.boxes.length, found};
  }
}

if (!suite.skip) {
  test("every family, at the default depth, two levels down and with its bundles open: no link over a box not its own, ends on their boxes", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    try {
      const report = await page.evaluate(sweep, names);
      const faulty = report.filter((r) => r.found.length > 0);
      assert.deepEqual(faulty.map((r) => `${r.name} down ${r.down}${r.opened ? " opened" : ""}: ${r.found.slice(0, 3).join("; ")}`), []);
      const links = report.reduce((n, r) => n + r.links, 0);
      assert.ok(links > 1000, `links checked: ${links}`);
      assert.ok(report.some((r) => r.opened && r.boxes === 151), "the fan of 150 opened");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("every folder on its own, and the whole tree as one: no link over a box not its own, ends on their boxes", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    try {
      const report = await page.evaluate(sweep, [], folders);
      assert.deepEqual(report.filter((r) => r.found.length > 0).map((r) => `${r.name}: ${r.found.slice(0, 3).join("; ")}`), []);
      assert.deepEqual(report.map((r) => r.boxes), [names.length, 9, 3, 40, 151], "the whole tree, lat, long (and its two parents), mesh, fan");
      assert.ok(report.reduce((n, r) => n + r.links, 0) > 300, "links checked");
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  test("a bundle opens on a click and closes on a click on its heading, or by Enter twice; the open ones are in the address and Back", async () => {
    const {context, page, seen} = await h.openPage(browser, url);
    try {
      await page.evaluate(() => protodiag.family("FAN_HUB"));
      const click = async (box) => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      const shown = () => page.evaluate(() => protodiag.shown());
      // The address less the view (it holds the view kept where the bundle
      // opened, which is not the one the family opens at).
      const hash = () => page.evaluate(() => location.hash.replace(/&view=[^&]*$/, ""));
      await click((await shown()).bundles[0].box);
      await h.waitFor(page, () => protodiag.shown().opened.length === 1);
      assert.equal((await shown()).boxes.length, 151);
      assert.equal(await hash(), "#family=FAN_HUB&open=FAN_HUB");
      // Names stay legible: the grid is not fitted to an illegible scale.
      assert.ok((await page.evaluate(() => protodiag.view().scale)) * 12 >= 9);
      await click((await shown()).opened[0].box);
      await h.waitFor(page, () => protodiag.shown().bundles.length === 1);
      assert.equal(await hash(), "#family=FAN_HUB");

      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.shown().opened.length === 1);
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.shown().bundles.length === 1);
      await page.keyboard.press("Enter");
      await h.waitFor(page, () => protodiag.shown().opened.length === 1);

      // A choice adds an entry; Back returns to the fan with its bundle open.
      await h.clickText(page, "#details .children button", "FAN_000");
      await h.waitFor(page, () => protodiag.state().selected === "FAN_000");
      await page.evaluate(() => history.back());
      await h.waitFor(page, () => protodiag.state().selected === "FAN_HUB");
      assert.deepEqual({open: (await shown()).opened.length, hash: await hash()}, {open: 1, hash: "#family=FAN_HUB&open=FAN_HUB"});
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });

  // (One naming nothing is no address of this page: view_address.test.mjs.)
  test("an address with open bundles opens them; one naming a prototype with no bundle there opens none", async () => {
    for (const [hash, opened] of [["#family=FAN_HUB&open=FAN_HUB", 1], ["#family=FAN_HUB&open=LAT_0_0", 0],
      ["#family=FAN_HUB&open=LAT_0_0,FAN_HUB", 1]]) {
      const {context, page, seen} = await h.openPage(browser, url + hash);
      try {
        assert.equal(await page.evaluate(() => protodiag.shown().opened.length), opened, hash);
        assert.equal(await page.evaluate(() => protodiag.shown().boxes.length), opened ? 151 : 25, hash);
        assert.deepEqual(seen.errors, []);
      } finally {
        await context.close();
      }
    }
  });

  test("an opened fan of 150 opens legible at its top; the wheel scrolls it, Shift sideways, Control zooms", async () => {
    const {context, page, seen} = await h.openPage(browser, url + "#family=FAN_HUB&open=FAN_HUB");
    try {
      const view = () => h.settledView(page);
      const opened = await view();
      assert.ok(opened.scale * 12 >= 9, `names legible: ${opened.scale}`);
      const top = await page.evaluate(() => protodiag.screenBox("FAN_HUB"));
      assert.ok(top !== null && top.y >= 0 && top.y + top.height <= 800, "the focus in the window");
      const unseen = () => page.evaluate(() => protodiag.shown().boxes.filter((n) => protodiag.screenBox(n) === null).length);
      assert.ok((await unseen()) > 0, "rows beyond the window");

      await page.mouse.move(640, 500);
      await h.wheel(page, 0, 240);
      await h.waitFor(page, (y) => protodiag.view().y !== y, opened.y);
      const down = await view();
      assert.equal(down.scale, opened.scale, "the wheel does not zoom");
      assert.ok(Math.abs(down.y - opened.y - 240 / opened.scale) < 1e-6, `scrolled by the wheel's delta: ${down.y - opened.y}`);
      assert.equal(down.x, opened.x, "and not sideways");
      // Far down, it stops with the last row in the window.
      for (let k = 0; k < 40; k++) await h.wheel(page, 0, 2400);
      const bottom = await view();
      await h.wheel(page, 0, 2400);
      assert.deepEqual(await view(), bottom, "no further");
      const last = await page.evaluate(() => Math.max(...protodiag.shown().boxes.map((n) => {
        const b = protodiag.screenBox(n);
        return b === null ? -Infinity : b.y + b.height;
      })));
      assert.ok(last > 400 && last <= 800, `the lowest row whole in the window: ${last}`);
      assert.ok((await unseen()) > 0, "the top rows out of it");

      await page.keyboard.down("Control");
      await h.wheel(page, 0, -240);
      await page.keyboard.up("Control");
      await h.waitFor(page, (s) => protodiag.view().scale !== s, bottom.scale);
      const zoomed = await view();
      assert.ok(zoomed.scale > bottom.scale, "Control and the wheel zoom in");
      await page.keyboard.down("Shift");
      await h.wheel(page, 0, 120);
      await page.keyboard.up("Shift");
      await h.waitFor(page, (x) => protodiag.view().x !== x, zoomed.x);
      const aside = await view();
      assert.equal(aside.y, zoomed.y, "Shift and the wheel scroll sideways");
      assert.equal(aside.scale, zoomed.scale);
      assert.deepEqual(seen.errors, []);
    } finally {
      await context.close();
    }
  });
}
