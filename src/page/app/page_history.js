// The address bar and the history: the state written as the fragment, in a
// new entry or the current one, and read back from it.

import {addressOf, parseAddress} from "./address.js";

export class PageHistory {
  // Writes the fragment of state (address.js); push: as a new entry.
  write(state, push) {
    let hash;
    try {
      hash = addressOf(state);
    } catch {
      hash = ""; // a name the address cannot hold
    }
    try {
      const address = hash === "" ? location.pathname + location.search : hash;
      if (push) history.pushState(null, "", address);
      else history.replaceState(null, "", address);
    } catch {
      // Some file:// settings refuse it; the page works without.
    }
  }

  // The fragment as the address holds it, "#" left out. The location's
  // href keeps it percent-encoded in every browser.
  fragment() {
    const href = location.href;
    const at = href.indexOf("#");
    return at < 0 ? "" : href.slice(at + 1);
  }

  // The state the address names. One that follows no form, or names no
  // prototype (exists(name) is false), is tried whole as a name, and
  // otherwise reads as no fragment at all.
  read(exists) {
    const raw = this.fragment();
    const state = parseAddress(raw);
    if (state !== null && (state.name === null || exists(state.name))) return state;
    const none = parseAddress("");
    const whole = safeDecode(raw);
    if (exists(whole)) none.name = whole;
    return none;
  }
}

// An escape that does not decode is read as it is.
function safeDecode(raw) {
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}
