#include "parser/slots.h"

#include <gtest/gtest.h>

#include "parser/nettoie_source.h"
#include "parser/slots_reference.h"
#include "testing/fichier_dump.h"
#include "testing/random_source.h"

namespace protodiag {
namespace {

struct Case {
  const char* text;
  const char* dump;
};

TEST(GetAttribut, SplitsNamesAndSharesTheType) {
  const Case cases[] = {
      {"x:integer", "attribut public \"x\" \"INTEGER\"\n"},
      {" x : integer ", "attribut public \"x\" \"INTEGER\"\n"},
      {"a, b,c :\n real",
       "attribut public \"a\" \"REAL\"\nattribut public \"b\" \"REAL\"\n"
       "attribut public \"c\" \"REAL\"\n"},
      {"a:map,list", "attribut public \"a\" \"MAP,LIST\"\n"},  // a comma after the colon
      {"a:b:c", "attribut public \"a\" \"B:C\"\n"},
      {"a\t:int\teger", "attribut public \"a\\t\" \"INT\\tEGER\"\n"},  // tabs stay
      {":", "attribut public \"\" \"\"\n"},
      {",:x", "attribut public \"\" \"X\"\nattribut public \"\" \"X\"\n"},
      {"\xE9:\xE9z", "attribut public \"\\xE9\" \"\\xE9Z\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump_attributs(get_attribut(c.text, Visibilite::PUBLIC)), c.dump)
        << "text " << quote_bytes(c.text);
    EXPECT_EQ(dump_attributs(get_attribut_reference(c.text, Visibilite::PUBLIC)), c.dump)
        << "reference, text " << quote_bytes(c.text);
  }
}

// Section texts as get_section returns them (cleaned, lower case).
TEST(AttributsOfSection, TakesDeclarationsOfAttributeSlots) {
  const Case cases[] = {
      {"\n  + x:integer;\n", "attribut private \"x\" \"INTEGER\"\n"},
      {" + x:integer := 5;", "attribut private \"x\" \"INTEGER\"\n"},
      {" + x, y:real;", "attribut private \"x\" \"REAL\"\nattribut private \"y\" \"REAL\"\n"},
      {" - a:integer; * b:string;",
       "attribut private \"a\" \"INTEGER\"\nattribut private \"b\" \"STRING\"\n"},
      // No colon: not a declaration (a header-style constant).
      {" + name := point;", ""},
      {" + flag;", ""},
      // The text stops at the byte before the first "=".
      {" + x:integer = 3;", "attribut private \"x\" \"INTEGER\"\n"},
      {" + x:integer=3;", "attribut private \"x\" \"INTEGE\"\n"},
      // A slot sign inside a type starts a slot of its own, which has no colon.
      {" + x:integer-range;", "attribut private \"x\" \"INTEGER-RANGE\"\n"},
      // ... unless a colon follows it before the slot's end.
      {" + x:a-b:c;", "attribut private \"x\" \"A-B:C\"\nattribut private \"b\" \"C\"\n"},
      // The "-" of an arrow "<-" is no slot sign; the "-" of "->" is.
      {" + x:a <-b:c;", ""},
      {" + x:a ->b:c;", "attribut private \"x\" \"A->B:C\"\nattribut private \">b\" \"C\"\n"},
      // Between apostrophes a sign is a character.
      {" + c:'+';", "attribut private \"c\" \"'+'\"\n"},
      // Without ";" or ":=" the slot runs to the end of the section; with no
      // "=" either, the byte before the end of the section is the last one.
      {" + x:integer", "attribut private \"x\" \"INTEGE\"\n"},
      {" + x:integer\n", "attribut private \"x\" \"INTEGER\"\n"},
      {" + a + b:c ", "attribut private \"a+b\" \"C\"\nattribut private \"b\" \"C\"\n"},
      // A method slot gives no attribute.
      {" + f <- x; + y:b;", "attribut private \"y\" \"B\"\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump_attributs(attributs_of_section(c.text, Visibilite::PRIVATE)), c.dump)
        << "text " << quote_bytes(c.text);
    EXPECT_EQ(dump_attributs(attributs_of_section_reference(c.text, Visibilite::PRIVATE)), c.dump)
        << "reference, text " << quote_bytes(c.text);
  }
}

TEST(MethodesOfSection, SplitsSignaturesOfMethodSlots) {
  const Case cases[] = {
      {" + put v:integer to idx:integer :boolean <- x;",
       "methode public \"put\" \"BOOLEAN\"\n"
       "  argument public \"v\" \"INTEGER\"\n"
       "  argument public \"toidx\" \"INTEGER\"\n"},
      {" + reset <- x;", "methode public \"reset\" \"VOID\"\n"},
      // Written like a typed attribute, but "<-" comes first: a method.
      {" + x:integer <- 5;", "methode public \"x\" \"INTEGER\"\n"},
      // A result written as colon, space, type keeps the space.
      {" + f : integer <- x;", "methode public \"f\" \" INTEGER\"\n"},
      {" + f :my type <- x;", "methode public \"f\" \"MY TYPE\"\n"},
      // "<-" on the next line: the name keeps the line feed.
      {" + f\n<- x;", "methode public \"f\\n\" \"VOID\"\n"},
      // Tabs separate words in a signature.
      {" + f\tv:integer\t<- x;",
       "methode public \"f\" \"VOID\"\n"
       "  argument public \"v\" \"INTEGER\"\n"},
      {" + f a,b:integer <- x;",
       "methode public \"f\" \"VOID\"\n"
       "  argument public \"a\" \"INTEGER\"\n"
       "  argument public \"b\" \"INTEGER\"\n"},
      {" + f a:integer,b:real <- x;",
       "methode public \"f\" \"VOID\"\n"
       "  argument public \"a\" \"INTEGER\"\n"
       "  argument public \"b\" \"REAL\"\n"},
      // A second colon cuts the argument and opens the result type.
      {" + f v:a:b <- x;",
       "methode public \"f\" \"B\"\n"
       "  argument public \"v\" \"A\"\n"},
      // Operator names: signs between apostrophes start no slot; "<" and "&"
      // are stored as "c" and 0xE9.
      {" - '+' other:integer :integer <- x;",
       "methode public \"'+'\" \"INTEGER\"\n"
       "  argument public \"other\" \"INTEGER\"\n"},
      {" + '<=' o:t :boolean <- x;",
       "methode public \"'c='\" \"BOOLEAN\"\n"
       "  argument public \"o\" \"T\"\n"},
      {" + a&b <- x;", "methode public \"a\\xE9b\" \"VOID\"\n"},
      // Only spaces are trimmed; a name may be empty.
      {" +    <- x;", "methode public \"\" \"VOID\"\n"},
      {" +<- x;", "methode public \"\" \"VOID\"\n"},
      {" + :t <- x;", "methode public \"\" \"T\"\n"},
      // "<-" after the slot's ";" or ":=": an attribute slot.
      {" + f; <- x", ""},
      {" + f := g <- x;", ""},
      // Where the cleaning removed a parenthesised argument list ("f (a:t)
      // <-"), the method has no arguments.
      {" + f  <- x; + g v:t <- y;",
       "methode public \"f\" \"VOID\"\n"
       "methode public \"g\" \"VOID\"\n"
       "  argument public \"v\" \"T\"\n"},
      // Every slot sign before the "<-" opens a method of its own.
      {" + a + b <- x;", "methode public \"a\" \"VOID\"\nmethode public \"b\" \"VOID\"\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump_methodes(methodes_of_section(c.text, Visibilite::PUBLIC)), c.dump)
        << "text " << quote_bytes(c.text);
    EXPECT_EQ(dump_methodes(methodes_of_section_reference(c.text, Visibilite::PUBLIC)), c.dump)
        << "reference, text " << quote_bytes(c.text);
  }
}

TEST(SlotPasses, AgreeWithTheLiteralPass) {
  RandomSource random(99);
  for (int i = 0; i < 8000; ++i) {
    const std::string text = random.text(random.below(100));
    ASSERT_EQ(dump_methodes(methodes_of_section(text, Visibilite::PROTECTED)),
              dump_methodes(methodes_of_section_reference(text, Visibilite::PROTECTED)))
        << "text " << quote_bytes(text);
    ASSERT_EQ(dump_attributs(attributs_of_section(text, Visibilite::PROTECTED)),
              dump_attributs(attributs_of_section_reference(text, Visibilite::PROTECTED)))
        << "text " << quote_bytes(text);
  }
}

// Slots that span long stretches (blanks, tabs, plain letters), and limits
// for direct scans down to one byte, so that the section indexes answer.
TEST(SlotPasses, AgreeWithTheLiteralPassAcrossLongStretches) {
  RandomSource random(2718);
  // clang-format off
  const std::string pieces[] = {
      std::string(300, ' '), std::string(300, '\n'), std::string(300, '\t'),
      std::string(300, 'a'), std::string(63, ' '), std::string(64, '\n'), std::string(65, 'b'),
      "+ ", "- ", "+ f ", "f", "v:t", ":t", ":", ",", " ", "\t", "<-", "<-", ";", ":=", "=",
      "x,y", "a:b "};
  // clang-format on
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    const size_t count = random.below(24);
    for (size_t k = 0; k < count; ++k) text += pieces[random.below(std::size(pieces))];
    const std::string methodes =
        dump_methodes(methodes_of_section_reference(text, Visibilite::PUBLIC));
    const std::string attributs =
        dump_attributs(attributs_of_section_reference(text, Visibilite::PUBLIC));
    for (size_t limit : {size_t{1}, size_t{7}, kDirectScanLimit}) {
      ASSERT_EQ(dump_methodes(methodes_of_section(text, Visibilite::PUBLIC, limit)), methodes)
          << "limit " << limit << " text " << quote_bytes(text);
      ASSERT_EQ(dump_attributs(attributs_of_section(text, Visibilite::PUBLIC, limit)), attributs)
          << "limit " << limit << " text " << quote_bytes(text);
    }
  }
}

PARSING cleaned(STRING text, bool option, bool ou) {
  PARSING parsing;
  parsing.contenu = std::move(text);
  nettoie_source(parsing);
  parsing.option = option;
  parsing.ou = ou;
  return parsing;
}

// Public, then private, then own-name slots; "-public" keeps the first
// group, "-simple" none.
TEST(SlotPhases, OrderSectionsAndApplyTheOptions) {
  const STRING text =
      "section point + p:t3; + p3 <- x;\n"
      "section private + b:t2; + b2 <- x;\n"
      "section public + a:t1; + a1 <- x;\n"
      "section points + c:t4;\n";
  const struct {
    bool option, ou;
    const char* methodes;
    const char* attributs;
  } cases[] = {
      {false, false,
       "methode public \"a1\" \"VOID\"\nmethode private \"b2\" \"VOID\"\n"
       "methode protected \"p3\" \"VOID\"\n",
       "attribut public \"a\" \"T1\"\nattribut private \"b\" \"T2\"\n"
       "attribut protected \"p\" \"T3\"\nattribut protected \"c\" \"T4\"\n"},
      {false, true, "methode public \"a1\" \"VOID\"\n", "attribut public \"a\" \"T1\"\n"},
      {true, false, "", ""},
      {true, true, "", ""},
  };
  for (const auto& c : cases) {
    const PARSING parsing = cleaned(text, c.option, c.ou);
    EXPECT_EQ(dump_methodes(parse_methodes(parsing, "point")), c.methodes)
        << "option " << c.option << " ou " << c.ou;
    EXPECT_EQ(dump_attributs(parse_attributs(parsing, "point")), c.attributs)
        << "option " << c.option << " ou " << c.ou;
    ENS_METHODES methodes;
    ENS_ATTRIBUTS attributs;
    parse_slots(parsing, "point", &methodes, &attributs);
    EXPECT_EQ(dump_methodes(methodes), c.methodes) << "option " << c.option << " ou " << c.ou;
    EXPECT_EQ(dump_attributs(attributs), c.attributs) << "option " << c.option << " ou " << c.ou;
  }
}

// An empty prototype name matches every section: all slots come again as
// protected ones.
TEST(SlotPhases, EmptyNameCollectsEverySectionAgain) {
  const PARSING parsing = cleaned("section header + k:t;\nsection public + a:u;\n", false, false);
  EXPECT_EQ(dump_attributs(parse_attributs(parsing, "")),
            "attribut public \"a\" \"U\"\n"
            "attribut protected \"k\" \"T\"\n"
            "attribut protected \"a\" \"U\"\n");
}

}  // namespace
}  // namespace protodiag
