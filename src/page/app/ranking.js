// How the page orders what it finds and lists: the classes of a match (the
// whole text, its start, the start of a word, anywhere else) and the
// natural order of texts (runs of digits read as numbers, so 95 comes
// before 918).

export const MATCH_EXACT = 0;
export const MATCH_PREFIX = 1;
export const MATCH_WORD = 2;
export const MATCH_INSIDE = 3;
export const MATCH_CLASSES = 4;

const ZERO = 48;
const NINE = 57;

function isDigit(c) {
  return c >= ZERO && c <= NINE;
}

// Letters and digits continue a word; anything else (an underscore, a
// dot, a space) ends one. Characters beyond ASCII count as letters.
export function continuesWord(c) {
  return isDigit(c) || (c >= 97 && c <= 122) || (c >= 65 && c <= 90) || c >= 128;
}

// The class of the match of needle in text (both as compared, in the same
// case), or -1 when text does not hold it: the whole text, its start, the
// start of a word (after an underscore or another character that is no
// letter or digit), or anywhere else.
export function matchClass(text, needle) {
  let at = text.indexOf(needle);
  if (at < 0) return -1;
  if (at === 0) return text.length === needle.length ? MATCH_EXACT : MATCH_PREFIX;
  while (at > 0) {
    if (!continuesWord(text.charCodeAt(at - 1))) return MATCH_WORD;
    at = text.indexOf(needle, at + 1);
  }
  return MATCH_INSIDE;
}

// Where the run of digits that starts at i ends.
function digitsEnd(s, i) {
  let k = i;
  while (k < s.length && isDigit(s.charCodeAt(k))) k++;
  return k;
}

// Natural order: texts compared character by character, except that two
// runs of digits compare as the numbers they write (leading zeros aside).
// Negative, zero or positive, as for sort; texts that differ only in
// leading zeros compare equal (callers break such ties).
export function naturalCompare(a, b) {
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    const ca = a.charCodeAt(i);
    const cb = b.charCodeAt(j);
    if (!isDigit(ca) || !isDigit(cb)) {
      if (ca !== cb) return ca - cb;
      i++;
      j++;
      continue;
    }
    const ea = digitsEnd(a, i);
    const eb = digitsEnd(b, j);
    while (i < ea - 1 && a.charCodeAt(i) === ZERO) i++;
    while (j < eb - 1 && b.charCodeAt(j) === ZERO) j++;
    if (ea - i !== eb - j) return ea - i - (eb - j);
    for (; i < ea; i++, j++) {
      const d = a.charCodeAt(i) - b.charCodeAt(j);
      if (d !== 0) return d;
    }
  }
  return a.length - i - (b.length - j);
}

// Plain order of code units, for the last tie.
export function plainCompare(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// The order of a ranked list within one class of match: shorter texts
// first, then natural order in the case compared, then the texts as they
// are, then the items' own order. lower[k], text[k]: item k's text as
// compared and as it is.
export function rankOrder(lower, text) {
  return (a, b) => lower[a].length - lower[b].length || naturalCompare(lower[a], lower[b]) ||
    plainCompare(text[a], text[b]) || a - b;
}

// Natural order of items by their texts, then the items' own order.
export function naturalOrder(text) {
  return (a, b) => naturalCompare(text[a], text[b]) || plainCompare(text[a], text[b]) || a - b;
}
