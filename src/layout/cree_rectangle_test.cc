/*
 * Checks the slot text and box size that cree_rectangle derives from prototypes made by hand. The
 * small builders below fill in the slot records, and each test compares the text, its measures and
 * the resulting box.
 */
#include "layout/cree_rectangle.h"

#include <gtest/gtest.h>

namespace protodiag {
namespace {

ATTRIBUT attribute(const char* nom, const char* type, Visibilite v) { return {nom, type, v}; }

// Every argument is named "arg", which must not turn up in the text: a method line lists argument
// types only.
METHODE method(const char* nom, const char* type, const std::vector<const char*>& argument_types,
               Visibilite v) {
  METHODE m;
  m.nom = nom;
  m.type = type;
  m.visibilite = v;
  for (const char* t : argument_types) m.arguments.items.push_back({"arg", t, v});
  return m;
}

FICHIER point() {
  FICHIER f;
  f.nom = "POINT";
  f.attributs.items = {attribute("x", "INTEGER", Visibilite::PUBLIC),
                       attribute("cache", "REAL", Visibilite::PRIVATE)};
  f.methodes.items = {method("move", "POINT", {"INTEGER", "INTEGER"}, Visibilite::PUBLIC),
                      method("reset", "BOOLEAN", {}, Visibilite::PROTECTED)};
  return f;
}

TEST(CreeRectangle, BuildsTheLinesAndSizeOfTheBox) {
  FICHIER f = point();
  const FORME_RECTANGLE box = cree_rectangle(f);
  EXPECT_EQ(f.attributs.texte, "+x:INTEGER\n-cache:REAL\n");
  // The longest line without its newline: "-cache:REAL" is 1 + 5 + 1 + 4.
  EXPECT_EQ(f.attributs.largeur, 11);
  EXPECT_EQ(f.attributs.nb_lignes, 2);
  EXPECT_EQ(f.methodes.texte, "+move(INTEGER,INTEGER):POINT\n*reset():BOOLEAN\n");
  EXPECT_EQ(f.methodes.largeur, 28);
  EXPECT_EQ(f.methodes.nb_lignes, 2);
  // The method line's 28 wins over the attributes' 11 and twice the 5 letters of POINT.
  EXPECT_EQ(box.largeur, 28);
  // Two attribute lines, two method lines and the 6 of kFrameLines.
  EXPECT_EQ(box.hauteur, 10);
  EXPECT_EQ(box.fichier, &f);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_TRUE(box.voisins.empty());
  EXPECT_EQ(box.marge_x, 10);
  EXPECT_EQ(box.marge_y, 10);
}

TEST(CreeRectangle, BuildingAgainRewritesTheTextInsteadOfExtendingIt) {
  FICHIER f = point();
  cree_rectangle(f);
  const FORME_RECTANGLE again = cree_rectangle(f);
  EXPECT_EQ(f.attributs.texte, "+x:INTEGER\n-cache:REAL\n");
  // Would be 4 if the second build added to the first.
  EXPECT_EQ(f.methodes.nb_lignes, 2);
  EXPECT_EQ(again.largeur, 28);
  EXPECT_EQ(again.hauteur, 10);
}

TEST(CreeRectangle, WidthIsAtLeastTwiceTheNameAndCountsBytes) {
  FICHIER empty;
  empty.nom = "ABC";
  const FORME_RECTANGLE bare = cree_rectangle(empty);
  EXPECT_EQ(bare.largeur, 6);
  // With no slots only the frame lines remain.
  EXPECT_EQ(bare.hauteur, 6);
  EXPECT_EQ(empty.attributs.texte, "");
  EXPECT_EQ(empty.methodes.largeur, 0);

  FICHIER f;
  f.nom = std::string(20, 'N');
  f.attributs.items = {attribute(std::string(28, 'a').c_str(), "T", Visibilite::PUBLIC)};
  f.methodes.items = {method("go\xe9", "VOID", {"INTEGER"}, Visibilite::PRIVATE)};
  const FORME_RECTANGLE box = cree_rectangle(f);
  EXPECT_EQ(f.attributs.largeur, 31);  // "+", 28 letters, ":T"
  EXPECT_EQ(f.methodes.texte, "-go\xe9(INTEGER):VOID\n");
  // The \xe9 counts as one: 1 + 3 + 9 + 5 bytes.
  EXPECT_EQ(f.methodes.largeur, 18);
  // Twice the 20 letters of the name, more than the 31 of the attribute line.
  EXPECT_EQ(box.largeur, 40);
  EXPECT_EQ(box.hauteur, 8);
}

}  // namespace
}  // namespace protodiag
