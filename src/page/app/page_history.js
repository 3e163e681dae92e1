// The address bar and the history: the state written as the fragment, in a
// new entry or the current one, and read back from it.

import {addressOf, parseAddress} from "./address.js";

export class PageHistory {
  // Writes the fragment of state (address.js); push: as a new entry. The
  // same fragment again is no change, and makes no entry.
  write(state, push) {
    let hash;
    try {
      hash = addressOf(state);
    } catch {
      hash = ""; // a name the address cannot hold
    }
    if (hash === (this.fragment() === "" ? "" : "#" + this.fragment())) return;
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

  // The state the address names. One that follows no form, or names
  // nothing (known(state) is false: a prototype, a bundle's parent or a
  // folder that the diagram does not have), is tried whole as a name, and
  // otherwise reads as no fragment at all.
  read(known) {
    const raw = this.fragment();
    const state = parseAddress(raw);
    if (state !== null && known(state)) return state;
    const none = parseAddress("");
    const whole = { ...none, name: safeDecode(raw) };
    return known(whole) ? whole : none;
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
