/*
 * Compares the exact SVG bytes produced for boxes and their text, line ends and element order
 * included. The text cases call get_text alone to fix splitting, trimming and baselines; the box
 * cases pass a FICHIER through a FORME_RECTANGLE to get_rectangle and check how the pieces
 * combine. The box holds a pointer to its FICHIER, so every test keeps that object in a local that
 * outlives the call.
 */
#include "svg/box_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

TEST(GetText, OneElementPerEndedLine) {
  // All cases start at baseline 60. Empty lines use up a step too, so the "b" after two of them
  // lands at 60 + 3 * 12 = 96.
  const struct {
    const char* text;
    const char* elements;
  } cases[] = {
      {"+a:INTEGER\n-b:STRING\n",
       "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">+a:INTEGER</text>\n"
       "<text x=\"20\" y=\"72\" fill=\"black\" font-size=\"10\">-b:STRING</text>\n"},
      {"", ""},
      {"abc", ""},  // an unended line gives nothing
      {"+a\n-b", "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">+a</text>\n"},
      {"\n", ""},  // the first byte never ends the first line
      {"\nabc\n", "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">\nabc</text>\n"},
      {"a\n\n\nb\n",
       "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">a</text>\n"
       "<text x=\"20\" y=\"72\" fill=\"black\" font-size=\"10\"></text>\n"
       "<text x=\"20\" y=\"84\" fill=\"black\" font-size=\"10\"></text>\n"
       "<text x=\"20\" y=\"96\" fill=\"black\" font-size=\"10\">b</text>\n"},
      // Spaces at both ends of the whole text go; inner ones and those before
      // a line end stay; tabs are not spaces.
      {"  a b \n  ", "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">a b </text>\n"},
      {"   ", ""},
      {"\t a\n", "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">\t a</text>\n"},
      // Markup characters and Latin-1 bytes are written as XML text.
      {"+f\xE9(A<B&C>):X\n",
       "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">"
       "+f\xC3\xA9(A&lt;B&amp;C&gt;):X</text>\n"},
  };
  for (const auto& c : cases) {
    // Each case needs its own mutable STRING, since get_text trims its argument.
    STRING text = c.text;
    EXPECT_EQ(get_text(text, 20, 60, 10), c.elements) << testing::PrintToString(c.text);
  }
}

TEST(GetText, TrimsTheCallersText) {
  STRING text = "  +a\n  ";
  // Only the change left in text matters here; the newline stays because trimming stops at the
  // first byte that is not a space.
  get_text(text, 0, 0, 10);
  EXPECT_EQ(text, "+a\n");
}

TEST(GetText, BaselineStepIsTwelveWhateverTheFontSize) {
  STRING text = "A\nB\n";
  EXPECT_EQ(get_text(text, -5, 0, 12),
            "<text x=\"-5\" y=\"0\" fill=\"black\" font-size=\"12\">A</text>\n"
            "<text x=\"-5\" y=\"12\" fill=\"black\" font-size=\"12\">B</text>\n");
}

// largeur and hauteur are in text units, not pixels: the frame is 7 * largeur by 12 * hauteur, so
// 28 by 10 becomes 196 by 120.
FORME_RECTANGLE box_at(FICHIER* fichier, int64_t x, int64_t y, int64_t largeur, int64_t hauteur) {
  FORME_RECTANGLE box;
  box.fichier = fichier;
  box.x = x;
  box.y = y;
  box.largeur = largeur;
  box.hauteur = hauteur;
  return box;
}

FICHIER point_prototype() {
  FICHIER point;
  point.nom = "POINT";
  point.attributs.texte = "+x:INTEGER\n-cache:REAL\n";
  point.attributs.nb_lignes = 2;
  point.attributs.largeur = 11;
  point.methodes.texte = "+move(INTEGER,INTEGER):POINT\n*reset():BOOLEAN\n";
  point.methodes.nb_lignes = 2;
  point.methodes.largeur = 28;
  return point;
}

// From the top at 10, the first separator is at 10 + 30 = 40 and the attributes start at 10 + 50 =
// 60. Their two lines put the second separator at 10 + 55 + 2 * 12 = 89.
TEST(GetRectangle, WorkedBox) {
  FICHIER point = point_prototype();
  FORME_RECTANGLE box = box_at(&point, 10, 10, 28, 10);
  EXPECT_EQ(get_rectangle(box),
            "<rect width=\"196\" height=\"120\" x=\"10\" y=\"10\" fill=\"white\" stroke=\"black\" "
            "stroke-width=\"2\"/>\n"
            "<line x1=\"10\" y1=\"40\" x2=\"206\" y2=\"40\" stroke=\"black\"/>\n"
            "<text x=\"20\" y=\"30\" fill=\"black\" font-size=\"12\">POINT</text>\n"
            "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">+x:INTEGER</text>\n"
            "<text x=\"20\" y=\"72\" fill=\"black\" font-size=\"10\">-cache:REAL</text>\n"
            "<line x1=\"10\" y1=\"89\" x2=\"206\" y2=\"89\" stroke=\"black\"/>\n"
            "<text x=\"20\" y=\"109\" fill=\"black\" font-size=\"10\">+move(INTEGER,INTEGER):POINT"
            "</text>\n"
            "<text x=\"20\" y=\"121\" fill=\"black\" font-size=\"10\">*reset():BOOLEAN</text>\n");
  EXPECT_EQ(point.nom, "POINT");
}

// Without attribute lines the second separator is at 100 + 55 = 155.
TEST(GetRectangle, NameOnlyBoxKeepsBothSeparators) {
  FICHIER empty;  // an empty name gives no name element either
  FORME_RECTANGLE box = box_at(&empty, 0, 100, 0, 6);
  EXPECT_EQ(get_rectangle(box),
            "<rect width=\"0\" height=\"72\" x=\"0\" y=\"100\" fill=\"white\" stroke=\"black\" "
            "stroke-width=\"2\"/>\n"
            "<line x1=\"0\" y1=\"130\" x2=\"0\" y2=\"130\" stroke=\"black\"/>\n"
            "<line x1=\"0\" y1=\"155\" x2=\"0\" y2=\"155\" stroke=\"black\"/>\n");
}

TEST(GetRectangle, MethodsStartTwentyBelowTheSecondSeparator) {
  FICHIER proto;
  proto.nom = "A&B";
  proto.methodes.texte = "+f():X\n";
  proto.methodes.nb_lignes = 1;
  FORME_RECTANGLE box = box_at(&proto, 10, 10, 6, 7);
  const STRING out = get_rectangle(box);
  EXPECT_NE(out.find("<text x=\"20\" y=\"30\" fill=\"black\" font-size=\"12\">A&amp;B</text>\n"),
            STRING::npos);
  // Searching for both elements as one string also proves that nothing is written between them.
  EXPECT_NE(out.find("<line x1=\"10\" y1=\"65\" x2=\"52\" y2=\"65\" stroke=\"black\"/>\n"
                     "<text x=\"20\" y=\"85\" fill=\"black\" font-size=\"10\">+f():X</text>\n"),
            STRING::npos)
      << out;
}

}  // namespace
}  // namespace protodiag
