/*
 * Walks the text once from left to right with a 1-based position k, erasing literals, comments and
 * outermost groups from the string itself. After an erase, k rests on the byte that slid into the
 * gap, so that byte is judged beside its new neighbours. Groups need two more values: the depth d,
 * and g, the position of the parenthesis that raised d from zero.
 */
#include "parser/nettoie_source_reference.h"

namespace protodiag {

namespace {

// 1-based access: byte(t, p) is the byte at position p, 0 outside the text.
char byte(const STRING& t, size_t p) { return p >= 1 && p <= t.size() ? t[p - 1] : '\0'; }

bool inside_char_literal(const STRING& t, size_t p) {
  if (p <= 1 || p >= t.size()) return false;
  return byte(t, p - 1) == '\'' && byte(t, p + 1) == '\'';
}

bool unescaped_quote(const STRING& t, size_t p) {
  return byte(t, p) == '"' && byte(t, p - 1) != '\\' && !inside_char_literal(t, p);
}

// Removes positions from..to (1-based, inclusive, clipped to the text).
void remove(STRING& t, size_t from, size_t to) {
  if (to > t.size()) to = t.size();
  if (from > to) return;
  t.erase(from - 1, to - from + 1);
}

}  // namespace

void nettoie_source_reference(PARSING& parsing) {
  STRING& t = parsing.contenu;
  size_t k = 1;
  long long d = 0;
  size_t g = 0;
  while (k <= t.size()) {
    const char c = byte(t, k);
    if (unescaped_quote(t, k)) {
      size_t q = k + 1;
      while (q <= t.size() && !unescaped_quote(t, q)) ++q;
      if (q <= t.size()) {
        remove(t, k, q);
      } else {
        ++k;
      }
      continue;
    }
    if (c == '/' && byte(t, k + 1) == '/') {
      size_t q = k + 2;
      while (q <= t.size() && byte(t, q) != '\n') ++q;
      // q stands on the line feed or one past the end, so q - 1 spares the line feed and stays
      // within the text.
      remove(t, k, q - 1);
      continue;
    }
    if (c == '/' && byte(t, k + 1) == '*') {
      size_t q = k + 2;
      while (q + 1 <= t.size() && !(byte(t, q) == '*' && byte(t, q + 1) == '/')) ++q;
      if (q + 1 <= t.size()) {
        remove(t, k, q + 1);
      } else {
        ++k;
      }
      continue;
    }
    if (c == '(' && !inside_char_literal(t, k)) {
      if (d == 0) g = k;
      ++d;
      ++k;
      continue;
    }
    if (c == ')' && !inside_char_literal(t, k)) {
      --d;
      if (d == 0) {
        remove(t, g, k);
        // In "a(b)c", g is 2 and k is 4; the erase leaves "ac", and k returns to 2, where the c
        // now stands.
        k = g;
      } else {
        ++k;
      }
      continue;
    }
    ++k;
  }
}

}  // namespace protodiag
