#include "parser/header.h"

#include <gtest/gtest.h>

#include "testing/fichier_dump.h"

namespace protodiag {
namespace {

PARSING with_text(STRING text) {
  PARSING parsing;
  parsing.contenu = std::move(text);
  return parsing;
}

TEST(GetNom, TakesTheBytesBetweenTheDelimiters) {
  const struct {
    const char* text;
    const char* nom;
  } cases[] = {
      {"section header\n  + name := point;\n", "point"},
      {"section header\n  + name   :=  my point ;\n", "mypoint"},
      {"section header + name:=a;\n", "a"},
      {"section header + name := ;\n", ""},
      {"section header + name :=\n point\n;\n", "point"},
      {"section header + name :=\tpoint;\n", "\tpoint"},  // tabs stay
      // The byte just before "->" is never part of the name.
      {"section header + name := point -> x;\n", "point"},
      {"section header + name := point->x;\n", "poin"},
      {"section header + name := point; - x -> y;\n", "point"},
      // No ";" after the ":=": no name.
      {"section header + name := point\n", ""},
      {"section header + name := point -> x\n", ""},
      // The first "name" counts, also inside a longer word.
      {"section header + filename := z; + name := real;\n", "z"},
      // Without "name" the first ":=" from the fourth byte of the section is
      // used; without ":=" the name starts at its second byte.
      {"section header + nom := z;\n", "z"},
      {"section header\nabc;\n", "abc"},
      {"section header x;\n", "x"},
      // Only the header section is read.
      {"section public + name := a;\n", ""},
      {"section header + name := a;\nsection header + name := b;\n", "a"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_bytes(get_nom(with_text(c.text))), quote_bytes(c.nom))
        << "text " << quote_bytes(c.text);
  }
}

TEST(GetParents, TakesTheTypeOfEveryDeclarationColon) {
  const struct {
    const char* text;
    const char* parents;
  } cases[] = {
      {"section inherit\n  - parent:object;\n", "parent \"OBJECT\"\n"},
      {"section inherit\n  - parent_object:object := object;\n", "parent \"OBJECT\"\n"},
      {"section inherit - a:shape := shape; - b:colored := colored;\n",
       "parent \"SHAPE\"\nparent \"COLORED\"\n"},
      {"section inherit - a:shape; - b:colored;\n", "parent \"SHAPE\"\nparent \"COLORED\"\n"},
      {"section inherit - p:expanded color;\n", "parent \"EXPANDEDCOLOR\"\n"},
      {"section inherit - p:\n obj\n;\n", "parent \"OBJ\"\n"},
      {"section inherit - p:\tobj;\n", "parent \"\\tOBJ\"\n"},
      // The same type twice is listed once.
      {"section inherit - a:object; - b:object; - c:objects;\n",
       "parent \"OBJECT\"\nparent \"OBJECTS\"\n"},
      // The ":=" is looked for first and anywhere further on: a declaration
      // ended by ";" runs on to the next one's ":=".
      {"section inherit - a:object; - b:shape := x;\n", "parent \"OBJECT;-B:SHAPE\"\n"},
      // A colon of ":=" is not a declaration colon.
      {"section inherit - p := x:object;\n", "parent \"OBJECT\"\n"},
      // Without ":=" or ";" further on, the type ends at the "<" of "<-".
      {"section inherit - p:object <- x\n", "parent \"OBJECT\"\n"},
      // A last declaration without any end keeps the rest of the section.
      {"section inherit - p:object\n", "parent \"OBJECT\"\n"},
      {"section inherit - a:shape; - p:object\n", "parent \"SHAPE\"\nparent \"OBJECT\"\n"},
      {"section inherit - p:;\n", "parent \"\"\n"},
      {"section inherit - p:;- q:;\n", "parent \"\"\n"},
      // The search starts after the first byte of the section.
      {"section inherit:a;\n", ""},
      {"section inherit :a;\n", "parent \"A\"\n"},
      {"section inherit - p:a:=b:c;\n", "parent \"A\"\nparent \"C\"\n"},
      {"section header - p:a;\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dump_parents(get_parents(with_text(c.text))), c.parents)
        << "text " << quote_bytes(c.text);
  }
}

}  // namespace
}  // namespace protodiag
