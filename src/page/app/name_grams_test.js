// The short pieces' lists are kept packed: a list unpacks to the boxes it
// was made of, in its order, whatever the gaps between their ranks.
import assert from "node:assert/strict";
import {test} from "node:test";
import {pack, unpack} from "./name_grams.js";

test("a packed list unpacks to its boxes, gaps of every width", () => {
  const order = Int32Array.from({ length: 3000000 }, (_, k) => 3000000 - 1 - k); // rank -> box
  const table = [[], [0], [127], [128], [0, 1, 2], [5, 133, 16517, 16518, 2113664, 2999999], [16383, 16384, 2097151, 2097152]];
  for (const ranks of table) {
    const packed = pack(Int32Array.from(ranks));
    assert.equal(packed.length, ranks.length);
    assert.deepEqual(Array.from(unpack(packed, order)), ranks.map((k) => order[k]), JSON.stringify(ranks));
  }
  assert.equal(pack(Int32Array.from([0, 1, 2, 3])).bytes.length, 4, "a name a byte where ranks are near");
});
