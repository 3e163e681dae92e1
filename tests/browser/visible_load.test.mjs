// The load is visible: while the page reads and builds its diagram, a
// progress line says what is being done and how far, and that the controls
// work in a moment; at ready it is gone and they work (the colour toggle
// works from the start).
import assert from "node:assert/strict";
import {test} from "node:test";
import * as h from "./helper.mjs";

let browser;
let tree;
const suite = await h.browserSuite((launched, work) => {
  browser = launched;
  tree = h.drawTree(work, "gen", h.generatedTree(400).files);
});

// Records, from the first node of the document, each text the progress line
// shows and whether it is shown, and the page's states.
const RECORDER = `window.__load = {texts: [], states: []};
new MutationObserver((records) => {
  for (const r of records) {
    if (r.type === "attributes" && r.attributeName === "data-state") {
      window.__load.states.push(document.documentElement.dataset.state);
    }
    const line = document.getElementById("loading");
    if (line && r.target === line && r.type === "childList") {
      for (const n of r.addedNodes) window.__load.texts.push({text: n.data});
    }
    if (line && r.addedNodes && [...r.addedNodes].includes(line)) {
      window.__load.texts.push({text: line.textContent, shown: !line.hidden});
      window.__load.states.push(document.documentElement.dataset.state);
    }
  }
}).observe(document, {subtree: true, childList: true, attributes: true, attributeFilter: ["data-state"]});`;

if (!suite.skip) {
  test("while loading, the page says what it does and how far; once ready the line is gone and the controls work",
    async () => {
      const {context, page} = await h.newPage(browser);
      try {
        await page.evaluateOnNewDocument(RECORDER);
        await page.goto(tree.url);
        await h.waitFor(page, () => document.documentElement.dataset.state === "ready");
        const seen = await page.evaluate(() => window.__load);
        assert.equal(seen.states[0], "loading", `states ${seen.states}`);
        assert.equal(seen.states.at(-1), "ready");
        assert.ok(seen.texts.length >= 2, JSON.stringify(seen.texts));
        // The line as the document has it, shown before any script runs.
        assert.equal(seen.texts[0].shown, true);
        for (const {text} of seen.texts) assert.match(text, /^Loading\b.*The controls work in a moment\.$/);
        // The steps in order, each at most once, up to the last.
        const steps = seen.texts.map((t) => /step (\d+) of (\d+)/.exec(t.text)).filter(Boolean);
        assert.ok(steps.length >= 1, JSON.stringify(seen.texts));
        const numbers = steps.map((m) => Number(m[1]));
        assert.deepEqual(numbers, [...numbers].sort((a, b) => a - b));
        assert.equal(new Set(numbers).size, numbers.length);
        assert.equal(numbers.at(-1), Number(steps[0][2]), "the last step shown is the last one");

        const after = await page.evaluate(() => ({
          hidden: document.getElementById("loading").hidden,
          shown: document.getElementById("loading").checkVisibility?.() ?? !document.getElementById("loading").hidden,
        }));
        assert.deepEqual(after, {hidden: true, shown: false});
        // The controls work: search finds, the toggle toggles.
        await h.fill(page, "#search", "a");
        await h.waitFor(page, () => !document.getElementById("count").hidden);
        await page.click("#theme");
        assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "dark");
      } finally {
        await context.close();
      }
    });
}
