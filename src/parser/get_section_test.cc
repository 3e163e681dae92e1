#include "parser/get_section.h"

#include <gtest/gtest.h>

#include "parser/get_section_reference.h"
#include "testing/fichier_dump.h"
#include "testing/random_source.h"

namespace protodiag {
namespace {

PARSING with_text(STRING text) {
  PARSING parsing;
  parsing.contenu = std::move(text);
  return parsing;
}

TEST(GetSection, CutsAndJoinsTheBodiesOfOneName) {
  const struct {
    const char* text;
    const char* name;
    const char* body;
  } cases[] = {
      {"section header\n + name := a;\nsection public\n + x:b;\n", "HEADER", "\n + name := a;\n"},
      {"section header\n + name := a;\nsection public\n + x:b;\n", "public", "\n + x:b;"},
      {"section header\n + name := a;\n", "header", "\n + name := a;"},  // never the last byte
      {"section public a section private b section public c\n", "public", " a  c"},
      {"section  \n\n public x\n", "public", " x"},
      {"section publicity x\n", "public", "ity x"},  // the name is a prefix
      {"section\tpublic x\n", "public", ""},         // a tab does not separate
      {"no sections here\n", "public", ""},
      {"section public\n", "private", ""},
      {"", "public", ""},
      {"section public", "public", ""},
      // Only a "section" between spaces or line feeds ends a body.
      {"section public a xsection b section c\n", "public", " a xsection b "},
      {"section public a sections b\nsection\n", "public", " a sections b\n"},
      {"section public a\nsection", "public", " a\nsectio"},
      // The ending "section" is looked at next as an opening one.
      {"section public a section public b\n", "public", " a  b"},
      {"section public a section publicb\n", "public", " a b"},
      // An empty name matches after every "section".
      {"x section a section b\n", "", "a b"},
      {"sectionsection\n", "", "section"},
      // The search start moves by 8 from the previous start: a "section" right
      // behind a rejected one is found when the start has not passed it yet...
      {"abcdefsectionsection public x\n", "public", " x"},
      // ...and skipped when it has.
      {"abcdefgsectionsection public x\n", "public", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_bytes(get_section(with_text(c.text), c.name)), quote_bytes(c.body))
        << "text " << quote_bytes(c.text) << " name " << c.name;
    EXPECT_EQ(quote_bytes(get_section_reference(with_text(c.text), c.name)), quote_bytes(c.body))
        << "reference, text " << quote_bytes(c.text) << " name " << c.name;
  }
}

TEST(GetSection, AgreesWithTheSteppingSearch) {
  RandomSource random(777);
  const char* names[] = {"header", "INHERIT", "public",  "private",        "p",
                         "",       "point",   "section", "sectionsection", "publicity"};
  for (int i = 0; i < 6000; ++i) {
    const PARSING parsing = with_text(random.text(random.below(150)));
    const char* name = names[random.below(std::size(names))];
    ASSERT_EQ(quote_bytes(get_section(parsing, name)),
              quote_bytes(get_section_reference(parsing, name)))
        << "text " << quote_bytes(parsing.contenu) << " name " << name;
  }
}

// Long names that nearly match at many "section" words: the text is built
// from pieces of the name, so that the matcher's partial matches and
// fall-backs are exercised.
TEST(GetSection, AgreesOnNamesMadeOfRepeatedPieces) {
  RandomSource random(4242);
  const char* pieces[] = {"section", "sec", "s", " ", "\n", "a", "ab", "section "};
  for (int i = 0; i < 3000; ++i) {
    std::string name, text;
    const size_t name_pieces = random.below(6);
    for (size_t k = 0; k < name_pieces; ++k) name += pieces[random.below(3) + 5];
    const size_t text_pieces = random.below(60);
    for (size_t k = 0; k < text_pieces; ++k) {
      text += random.below(4) == 0 ? name : std::string(pieces[random.below(std::size(pieces))]);
    }
    const PARSING parsing = with_text(text);
    ASSERT_EQ(quote_bytes(get_section(parsing, name)),
              quote_bytes(get_section_reference(parsing, name)))
        << "text " << quote_bytes(text) << " name " << quote_bytes(name);
  }
}

}  // namespace
}  // namespace protodiag
