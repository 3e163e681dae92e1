#include "parser/nettoie_source.h"

#include <gtest/gtest.h>

#include "parser/nettoie_source_reference.h"
#include "testing/fichier_dump.h"
#include "testing/random_source.h"

namespace protodiag {
namespace {

STRING cleaned(STRING text) {
  PARSING parsing;
  parsing.contenu = std::move(text);
  nettoie_source(parsing);
  return parsing.contenu;
}

STRING cleaned_reference(STRING text) {
  PARSING parsing;
  parsing.contenu = std::move(text);
  nettoie_source_reference(parsing);
  return parsing.contenu;
}

struct Case {
  const char* text;
  const char* cleaned;
};

void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(quote_bytes(cleaned(c->text)), quote_bytes(c->cleaned))
        << "text: " << quote_bytes(c->text);
    EXPECT_EQ(quote_bytes(cleaned_reference(c->text)), quote_bytes(c->cleaned))
        << "reference, text: " << quote_bytes(c->text);
  }
}

TEST(NettoieSource, RemovesStringLiterals) {
  const Case cases[] = {
      {"a \"b\" c\n", "a  c\n"},
      {"x := \"a // b ) c /* \";\n", "x := ;\n"},
      {"\"\"x", "x"},
      // An escaped quote does not close, even when the backslash is escaped.
      {"\"a\\\"b\" c", " c"},
      {"\"a\\\\\" b\" c", " c"},
      {"\\\"a\" b",
       "\\\"a\" b"},  // a quote after a backslash opens nothing, the next finds no closing one
      // A quote between apostrophes is a character, neither opening nor closing.
      {"c := '\"';\n", "c := '\"';\n"},
      {"\"a'\"'b\" c", " c"},
      // Without a closing quote the opening one stays and scanning goes on.
      {"a \"b (c) d\n", "a \"b d\n"},
      {"\"x \"y\"", "y\""},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(NettoieSource, RemovesComments) {
  const Case cases[] = {
      {"a // x ( \"y\nb", "a \nb"},  // the line feed stays
      {"a //x", "a "},
      {"a /* x */b", "a b"},
      {"a/**/b", "ab"},
      {"/*/ x */y", "y"},  // the "*/" is searched after the "/*"
      {"/* a /* b */ c */", " c */"},
      {"a /* b \"c\n", "a /* b \"c\n"},  // unclosed: both openings stay
      {"a / b * c", "a / b * c"},
      {"\"/*\" x */", " x */"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(NettoieSource, RemovesGroupsWithTheFollowingByte) {
  const Case cases[] = {
      {"f (x);\ng", "f \ng"},
      {"put (a, b) c", "put c"},
      {"((a)(b))x y", " y"},
      {"a(b)", "a"},  // a closing parenthesis at the end: nothing after it to take
      {"c := '(' ;", "c := '(' ;"},
      {"c := ')' x", "c := ')' x"},
      {"f(\"a)b\") x", "fx"},  // the literal goes first, then the group
      {"f(// )\n) x", "fx"},   // so does a comment
      {"((\")\"))z", ""},
      // A stray ")" puts the depth below zero: nothing is removed until an
      // unmatched "(" brings it back to zero.
      {"a) (b) c", "a) (b) c"},
      {") ( (x) y", ") ( y"},
      {"(a", "(a"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(NettoieSource, JudgesNeighboursAfterEarlierRemovals) {
  const Case cases[] = {
      // The comment's removal puts the "(" between two apostrophes.
      {"'/**/('", "'('"},
      {"'/**/(x)'", "'"},
      // The comment's removal puts a backslash before the quote.
      {"\\/**/\"a\"", "\\\"a\""},
      // So does the group's removal (with the space after it).
      {"\\(x) \"a\"b", "\\\"a\"b"},
      // A literal's removal makes the ")" a character: the group stays open.
      {"(x'\"y\")'", "(x')'"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(NettoieSource, OnePassAgreesWithTheRemovingScan) {
  RandomSource random(20240601);
  for (int i = 0; i < 6000; ++i) {
    const std::string text = random.text(random.below(120));
    ASSERT_EQ(quote_bytes(cleaned(text)), quote_bytes(cleaned_reference(text)))
        << "text " << quote_bytes(text);
  }
  for (int i = 0; i < 20; ++i) {
    const std::string text = random.text(4000);
    ASSERT_EQ(cleaned(text), cleaned_reference(text)) << "long text " << i;
  }
}

}  // namespace
}  // namespace protodiag
