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
      {"a \"b (c) d\n", "a \"b  d\n"},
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

// A group goes from its opening parenthesis through its closing one, and
// nothing more: the byte after it, most often the ";" or ":" that ends a
// declaration, stays and is scanned next.
TEST(NettoieSource, RemovesGroupsAndKeepsWhatFollowsThem) {
  const Case cases[] = {
      {"+ name := array(v);\n", "+ name := array;\n"},
      {"+ storage:native_array(v);\n+ count:integer;\n",
       "+ storage:native_array;\n+ count:integer;\n"},
      {"- parent:list(v) := list(v);\n", "- parent:list := list;\n"},
      {"+ item (i):v <- x;", "+ item :v <- x;"},
      {"put (a, b) c", "put  c"},
      {"f (x)\ng", "f \ng"},
      {"a(b)c", "ac"},
      {"a(b)", "a"},
      {"(a)", ""},
      // Nested groups go with the outermost one; groups side by side one by one.
      {"((a)(b))x y", "x y"},
      {"f(g(h(x)));", "f;"},
      {"(a)(b);", ";"},
      // A parenthesis between two apostrophes is a character.
      {"c := '(' ;", "c := '(' ;"},
      {"c := ')' x", "c := ')' x"},
      {"(c = ')');", ";"},
      // A literal or a comment inside a group goes first, then the group.
      {"f(\"a)b\") x", "f x"},
      {"f(// )\n) x", "f x"},
      {"f(/* ) */);", "f;"},
      {"((\")\"))z", "z"},
      // An unmatched "(" leaves the rest as it is; a stray ")" puts the depth
      // below zero, and nothing is removed until an unmatched "(" brings it
      // back to zero.
      {"(a", "(a"},
      {"f (x;\n+ g:t;\n", "f (x;\n+ g:t;\n"},
      {"(a (b) c", "(a (b) c"},
      {"a) (b) c", "a) (b) c"},
      {") ( (x) y", ") (  y"},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(NettoieSource, JudgesNeighboursAfterEarlierRemovals) {
  const Case cases[] = {
      // The comment's removal puts the "(" between two apostrophes.
      {"'/**/('", "'('"},
      {"'/**/(x)'", "''"},
      // So does a group's removal: the bytes on either side of it meet.
      {"'(x)('", "'('"},
      // The comment's removal puts a backslash before the quote.
      {"\\/**/\"a\"", "\\\"a\""},
      // So does the group's removal; after a space the quote opens a literal.
      {"\\(x)\"a\"b", "\\\"a\"b"},
      {"\\(x) \"a\"b", "\\ b"},
      // The slash before a group was scanned before it: it opens no comment
      // with a slash after the group.
      {"/(x)/ y", "// y"},
      {"/(x)* y */", "/* y */"},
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
