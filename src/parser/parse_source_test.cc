/*
 * Checks the path from raw source bytes to a finished record by comparing dumps. Handwritten texts
 * are parsed under several flag settings and held against dumps written out in full. Random texts
 * are parsed once by parse_source_text and once step by step through the reference cleaner and the
 * reference slot parsers, and both the cleaned text and the record must agree. A PARSING carries
 * the flags in and the cleaned text out, so every parse here starts from a new one with its flags
 * set beforehand.
 */
#include "parser/parse_source.h"

#include <gtest/gtest.h>

#include "parser/header.h"
#include "parser/nettoie_source_reference.h"
#include "parser/slots_reference.h"
#include "testing/fichier_dump.h"
#include "testing/random_source.h"

namespace protodiag {
namespace {

// A prototype with a header, one parent, public attributes and methods with
// keyword arguments and code bodies, an operator, a private section and a
// section named after itself.
const char kPoint[] =
    "Section Header\n"
    "\n"
    "  + name        := POINT;\n"
    "  - comment     := \"A point (x, y) in the plane.\";\n"
    "  - author      := \"Jo\";\n"
    "\n"
    "Section Inherit\n"
    "\n"
    "  - parent_object:OBJECT := OBJECT;\n"
    "\n"
    "Section Public\n"
    "\n"
    "  + x, y:INTEGER;\n"
    "\n"
    "  + make px:INTEGER and py:INTEGER <-\n"
    "  ( // Both coordinates at once.\n"
    "    x := px;\n"
    "    y := py;\n"
    "  );\n"
    "\n"
    "  + distance_to other:POINT :REAL <-\n"
    "  ( + dx:INTEGER;\n"
    "    dx := x - other.x;\n"
    "    dx.to_real\n"
    "  );\n"
    "\n"
    "  + '+' other:POINT :POINT <- make (x + other.x) and (y + other.y);\n"
    "\n"
    "Section Private\n"
    "\n"
    "  + cache:REAL := 0.0;\n"
    "  - reset_cache <- ( cache := 0.0; );\n"
    "\n"
    "Section POINT\n"
    "\n"
    "  + origin:POINT;\n"
    "  - move_by d:INTEGER <- ( x := x + d; );\n";

// Two parents, block and line comments, character literals (one of them a
// parenthesis inside a code body), result types without arguments.
const char kColoredPoint[] =
    "/* A point with a colour. */\n"
    "Section Header\n"
    "  + name := COLORED_POINT;\n"
    "\n"
    "Section Inherit\n"
    "  + parent_point:POINT := POINT;\n"
    "  + parent_color:Expanded COLOR;\n"
    "\n"
    "Section Public\n"
    "  // The colour as a letter: 'r', 'g' or 'b'.\n"
    "  + color_code:CHARACTER := 'r';\n"
    "  + set_color c:CHARACTER <-\n"
    "  ( (c = ')').if { color_code := 'r'; };\n"
    "  );\n"
    "  + is_red :BOOLEAN <- color_code = 'r';\n"
    "  - '-' :COLORED_POINT <- Self;\n";

// Keywords in capitals, "section" inside a comment and a string, a parent
// written with a parenthesised parameter and "<-", strings inside a body.
const char kStack[] =
    "// Section Public in a comment opens nothing.\n"
    "SECTION HEADER\n"
    "  + name    := Stack;\n"
    "  - comment := \"Section Private: not a section\";\n"
    "Section Inherit\n"
    "  - parent:Collection(ITEM) <- something\n"
    "Section PUBLIC\n"
    "  + count, capacity :INTEGER := 0;\n"
    "  + push item:ITEM <-\n"
    "  (\n"
    "    \"(\" + \")\"\n"
    "  );\n"
    "  + top :ITEM <-\n"
    "Section Stack\n"
    "  + storage:ARRAY[ITEM];\n";

// A generic prototype: type parameters in parentheses after its name, in a
// parent's type, in an attribute's type and in a call, each group followed by
// what ends the declaration.
const char kGenericList[] =
    "Section Header\n"
    "  + name    := LINKED_LIST(V);\n"
    "  - comment := \"Items linked one to the next (of any type V).\";\n"
    "\n"
    "Section Inherit\n"
    "  - parent_collection:COLLECTION(V) := COLLECTION(V);\n"
    "\n"
    "Section Public\n"
    "  + first:LINK(V);\n"
    "  + count:INTEGER;\n"
    "  + add v:V <- ( first := LINK(V).create v next first; );\n"
    "\n"
    "Section LINKED_LIST\n"
    "  + last:LINK(V);\n"
    "  + cache:ARRAY(V) := ARRAY(V).create 16;\n"
    "  - item_at i:INTEGER :V <- ( cache.item (i - 1) );\n";

// No header: the empty name matches every section.
const char kNoHeader[] = "Section Public\n  + a:INTEGER;\n";

// One text under one flag setting. The dump must match byte for byte: the name, the parents, the
// methods each followed by their arguments, then the attributes. The rows fill the two flags by
// position, option before ou, so swapping them would still compile.
struct Case {
  const char* text;
  // option leaves only the name and the parents in the record; ou keeps the public slots and drops
  // the private and protected ones.
  bool option, ou;
  const char* dump;
};

// Each text comes with no flag, with ou alone and with option alone. Slots are grouped by section
// kind, not by place in the file, and the section named after the prototype gives the protected
// ones. In kPoint, "px:INTEGER and py:INTEGER" yields the arguments "px" and "andpy", because the
// keyword joins the name after it once the spaces are dropped. In kNoHeader the attribute a
// appears twice without flags: once as public, and once as protected because the empty name also
// matches "Section Public". With ou only the public entry remains.
const Case kCases[] = {
    {kPoint, false, false,
     "nom \"POINT\"\n"
     "parent \"OBJECT\"\n"
     "methode public \"make\" \"VOID\"\n"
     "  argument public \"px\" \"INTEGER\"\n"
     "  argument public \"andpy\" \"INTEGER\"\n"
     "methode public \"distance_to\" \"REAL\"\n"
     "  argument public \"other\" \"POINT\"\n"
     "methode public \"'+'\" \"POINT\"\n"
     "  argument public \"other\" \"POINT\"\n"
     "methode private \"reset_cache\" \"VOID\"\n"
     "methode protected \"move_by\" \"VOID\"\n"
     "  argument protected \"d\" \"INTEGER\"\n"
     "attribut public \"x\" \"INTEGER\"\n"
     "attribut public \"y\" \"INTEGER\"\n"
     "attribut private \"cache\" \"REAL\"\n"
     "attribut protected \"origin\" \"POINT\"\n"},
    {kPoint, false, true,
     "nom \"POINT\"\n"
     "parent \"OBJECT\"\n"
     "methode public \"make\" \"VOID\"\n"
     "  argument public \"px\" \"INTEGER\"\n"
     "  argument public \"andpy\" \"INTEGER\"\n"
     "methode public \"distance_to\" \"REAL\"\n"
     "  argument public \"other\" \"POINT\"\n"
     "methode public \"'+'\" \"POINT\"\n"
     "  argument public \"other\" \"POINT\"\n"
     "attribut public \"x\" \"INTEGER\"\n"
     "attribut public \"y\" \"INTEGER\"\n"},
    {kPoint, true, false,
     "nom \"POINT\"\n"
     "parent \"OBJECT\"\n"},
    {kColoredPoint, false, false,
     "nom \"COLORED_POINT\"\n"
     "parent \"POINT\"\n"
     "parent \"EXPANDEDCOLOR\"\n"
     "methode public \"set_color\" \"VOID\"\n"
     "  argument public \"c\" \"CHARACTER\"\n"
     "methode public \"is_red\" \"BOOLEAN\"\n"
     "methode public \"'-'\" \"COLORED_POINT\"\n"
     "attribut public \"color_code\" \"CHARACTER\"\n"},
    {kColoredPoint, false, true,
     "nom \"COLORED_POINT\"\n"
     "parent \"POINT\"\n"
     "parent \"EXPANDEDCOLOR\"\n"
     "methode public \"set_color\" \"VOID\"\n"
     "  argument public \"c\" \"CHARACTER\"\n"
     "methode public \"is_red\" \"BOOLEAN\"\n"
     "methode public \"'-'\" \"COLORED_POINT\"\n"
     "attribut public \"color_code\" \"CHARACTER\"\n"},
    {kColoredPoint, true, false,
     "nom \"COLORED_POINT\"\n"
     "parent \"POINT\"\n"
     "parent \"EXPANDEDCOLOR\"\n"},
    {kStack, false, false,
     "nom \"STACK\"\n"
     "parent \"COLLECTION\"\n"
     "methode public \"push\" \"VOID\"\n"
     "  argument public \"item\" \"ITEM\"\n"
     "methode public \"top\" \"ITEM\"\n"
     "attribut public \"count\" \"INTEGER\"\n"
     "attribut public \"capacity\" \"INTEGER\"\n"
     "attribut protected \"storage\" \"ARRAY[ITEM]\"\n"},
    {kStack, false, true,
     "nom \"STACK\"\n"
     "parent \"COLLECTION\"\n"
     "methode public \"push\" \"VOID\"\n"
     "  argument public \"item\" \"ITEM\"\n"
     "methode public \"top\" \"ITEM\"\n"
     "attribut public \"count\" \"INTEGER\"\n"
     "attribut public \"capacity\" \"INTEGER\"\n"},
    {kStack, true, false,
     "nom \"STACK\"\n"
     "parent \"COLLECTION\"\n"},
    {kGenericList, false, false,
     "nom \"LINKED_LIST\"\n"
     "parent \"COLLECTION\"\n"
     "methode public \"add\" \"VOID\"\n"
     "  argument public \"v\" \"V\"\n"
     "methode protected \"item_at\" \"V\"\n"
     "  argument protected \"i\" \"INTEGER\"\n"
     "attribut public \"first\" \"LINK\"\n"
     "attribut public \"count\" \"INTEGER\"\n"
     "attribut protected \"last\" \"LINK\"\n"
     "attribut protected \"cache\" \"ARRAY\"\n"},
    {kGenericList, false, true,
     "nom \"LINKED_LIST\"\n"
     "parent \"COLLECTION\"\n"
     "methode public \"add\" \"VOID\"\n"
     "  argument public \"v\" \"V\"\n"
     "attribut public \"first\" \"LINK\"\n"
     "attribut public \"count\" \"INTEGER\"\n"},
    {kNoHeader, false, false,
     "nom \"\"\n"
     "attribut public \"a\" \"INTEGER\"\n"
     "attribut protected \"a\" \"INTEGER\"\n"},
    {kNoHeader, false, true,
     "nom \"\"\n"
     "attribut public \"a\" \"INTEGER\"\n"},
    {kNoHeader, true, false, "nom \"\"\n"},
    {"", false, false, "nom \"\"\n"},
    {"", false, true, "nom \"\"\n"},
    {"", true, false, "nom \"\"\n"},
};

TEST(ParseSourceText, GivesTheWholeRecordForEachOptionSetting) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row, and the
  // message tells rows with the same text apart by their flags.
  for (const Case& c : kCases) {
    PARSING parsing;
    parsing.option = c.option;
    parsing.ou = c.ou;
    const FICHIER fichier = parse_source_text(parsing, c.text);
    EXPECT_EQ(dump_fichier(fichier), c.dump)
        << "option " << c.option << " ou " << c.ou << " text:\n"
        << c.text;
  }
}

// "-simple" and "-public" together: "-simple" wins.
TEST(ParseSourceText, SimpleWinsOverPublic) {
  // The expected dump equals the kPoint row with option alone, so ou must not bring the public
  // slots back.
  PARSING parsing;
  parsing.option = true;
  parsing.ou = true;
  EXPECT_EQ(dump_fichier(parse_source_text(parsing, kPoint)), "nom \"POINT\"\nparent \"OBJECT\"\n");
}

// The returned record is ignored; only the text left behind counts. Besides the removals, the
// expected string shows the capitals A and D lower-cased and a final line feed that the input does
// not have.
TEST(ParseSourceText, LeavesTheCleanedTextInThePARSING) {
  PARSING parsing;
  parse_source_text(parsing, "A(b) \"c\"D");
  EXPECT_EQ(parsing.contenu, "a d\n");  // the group goes, the space stays, the literal goes
}

// The whole file path against one built from the obvious forms, on random
// texts laid out as sections so that every phase finds slots.
TEST(ParseSourceText, AgreesWithTheObviousFormsOnRandomFiles) {
  RandomSource random(31337);
  // The first heading names the prototype point, which makes "section point" its own section,
  // while "section points" merely starts with the same letters. "section Public " has a capital
  // and no line feed, so it depends on lower-casing and has its content on the same line. A text
  // that draws no header may end up with the empty name, which matches every section.
  const char* headings[] = {"section header\n + name := point;\n",
                            "section public\n",
                            "section private\n",
                            "section point\n",
                            "section inherit\n",
                            "section Public ",
                            "section points\n"};
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const size_t sections = random.below(5);
    for (size_t s = 0; s < sections; ++s) {
      text += headings[random.below(std::size(headings))];
      // Nothing is put between the pieces, so a heading may directly follow the last byte of the
      // random text before it.
      text += random.text(random.below(40));
    }
    PARSING parsing;
    // With option set there are no slots to compare, so the files drawn without it are the ones
    // that exercise the slot parsers.
    parsing.option = random.below(4) == 0;
    parsing.ou = random.below(3) == 0;
    const FICHIER fast = parse_source_text(parsing, text);

    // The copy is taken for its flags. Its contenu has already been cleaned by the call above, so
    // it is overwritten from the raw text, which is still intact because parse_source_text takes
    // its argument by value.
    PARSING slow = parsing;
    slow.contenu = text + "\n";
    to_lower_ascii(slow.contenu);
    nettoie_source_reference(slow);
    // The cleaned texts are compared before anything is extracted from them. A fault in cleaning
    // therefore stops the test here, and a later mismatch in the dumps points to the extraction
    // instead.
    ASSERT_EQ(slow.contenu, parsing.contenu) << quote_bytes(text);
    FICHIER expected;
    // The name is read from lower-cased text and must stay in lower case while the slot parsers
    // use it to find the prototype's own section: "point" matches "section point", "POINT" would
    // not. That is why it is upper-cased only after both calls. The parents need no such step,
    // since get_parents already returns their types in capitals.
    STRING nom = get_nom(slow);
    expected.parents = get_parents(slow);
    expected.methodes = parse_methodes_reference(slow, nom);
    expected.attributs = parse_attributs_reference(slow, nom);
    to_upper_ascii(nom);
    expected.nom = nom;
    ASSERT_EQ(dump_fichier(fast), dump_fichier(expected)) << quote_bytes(text);
  }
}

}  // namespace
}  // namespace protodiag
