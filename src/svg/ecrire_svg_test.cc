/*
 * Checks the SVG writer against documents spelled out by hand, against the text of
 * document_reference, and with XML checks on the output. Tests that compare two ways of writing
 * fill two equal diagrams, since writing one can alter the clearance counters kept in its boxes.
 * Output mostly goes to a MemoryFileSystem and is read back by path; the xmllint test uses real
 * files in a temporary directory.
 */
#include "svg/ecrire_svg.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "svg/ecrire_svg_reference.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"
#include "testing/routing_corpus.h"
#include "testing/temp_dir.h"
#include "testing/xml_check.h"

namespace protodiag {
namespace {

// Every document goes to one path unless a test names another.
struct Diagram : BoxDiagram {
  explicit Diagram(std::string path = "out/diagram.svg") : BoxDiagram(std::move(path)) {}
};

// With no boxes both greatest edges stay 0, so the page is just the margin of 20 each way.
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"> <g>\n"
    "</g> </svg>\n";

// A diagram whose texts hold every kind of byte the escaping handles.
void fill_awkward_diagram(Diagram& d) {
  FORME_RECTANGLE& parent = d.add(10, 10, 30, 9, "A&B<C>");
  // The byte E9 is followed by a colon, so it starts no UTF-8 sequence and counts as Latin-1. C3
  // A9 is a valid sequence and is kept. The control byte 01 and U+FFFF (EF BF BF) are both
  // replaced by U+FFFD.
  parent.fichier->attributs.texte = "+a\xE9:\x01X\n-b\xC3\xA9:\xEF\xBF\xBFY\n*c:]]>\n";
  // The line count is set by hand and has to agree with the newlines in texte, here three.
  parent.fichier->attributs.nb_lignes = 3;
  FORME_RECTANGLE& child = d.add(200, 200, 12, 7, "\nC\t\r");
  // The explicit length 9 carries the text past its zero byte; without it the string would end
  // after the first 4 bytes.
  child.fichier->methodes.texte = std::string("+f\xE9(\0):Z\n", 9);
  child.fichier->methodes.nb_lignes = 1;
  FORME_RECTANGLE& other = d.add(0, 120, 20, 6, "O");
  FORME_RECTANGLE& grandchild = d.add(20, 400, 8, 6, "G");
  // The same parent twice asks for two arrows over the same link. With the links below, the
  // diagram has 2 + 3 + 1 = 6 arrows. The references taken above are used after later calls to
  // add, so the boxes must not move as the diagram grows.
  child.voisins = {&parent, &parent};
  grandchild.voisins = {&child, &other, &parent};
  other.voisins = {&parent};
}

// ---------------------------------------------------------------------------

TEST(EcrireSvg, WorkedBoxDocument) {
  // The numbers follow from 7 pixels per unit of largeur and 12 per unit of hauteur: the box is 7
  // * 28 = 196 by 12 * 10 = 120, and the page is 10 + 196 + 20 = 226 by 10 + 120 + 20 = 150. Lines
  // of the same text block stand 12 apart, as at 60 and 72.
  Diagram d;
  FORME_RECTANGLE& box = d.add(10, 10, 28, 10, "POINT");
  box.fichier->attributs.texte = "+x:INTEGER\n-cache:REAL\n";
  box.fichier->attributs.nb_lignes = 2;
  box.fichier->methodes.texte = "+move(INTEGER,INTEGER):POINT\n*reset():BOOLEAN\n";
  box.fichier->methodes.nb_lignes = 2;
  MemoryFileSystem fs;
  ASSERT_TRUE(ecrire_svg(d.creator, fs).is_ok());
  EXPECT_EQ(fs.written("out/diagram.svg"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"226\" "
            "height=\"150\"> <g>\n"
            "<rect width=\"196\" height=\"120\" x=\"10\" y=\"10\" fill=\"white\" stroke=\"black\" "
            "stroke-width=\"2\"/>\n"
            "<line x1=\"10\" y1=\"40\" x2=\"206\" y2=\"40\" stroke=\"black\"/>\n"
            "<text x=\"20\" y=\"30\" fill=\"black\" font-size=\"12\">POINT</text>\n"
            "<text x=\"20\" y=\"60\" fill=\"black\" font-size=\"10\">+x:INTEGER</text>\n"
            "<text x=\"20\" y=\"72\" fill=\"black\" font-size=\"10\">-cache:REAL</text>\n"
            "<line x1=\"10\" y1=\"89\" x2=\"206\" y2=\"89\" stroke=\"black\"/>\n"
            "<text x=\"20\" y=\"109\" fill=\"black\" font-size=\"10\">+move(INTEGER,INTEGER):POINT"
            "</text>\n"
            "<text x=\"20\" y=\"121\" fill=\"black\" font-size=\"10\">*reset():BOOLEAN</text>\n"
            "</g> </svg>\n");
}

TEST(EcrireSvg, EmptyDiagram) {
  Diagram d;
  MemoryFileSystem fs;
  ASSERT_TRUE(ecrire_svg(d.creator, fs).is_ok());
  EXPECT_EQ(fs.written("out/diagram.svg"), kEmptyDocument);
}

// The two greatest edges come from different boxes: 500 + 7 * 10 = 570 from the first and 300 + 12
// * 10 = 420 from the second. The third box changes neither.
TEST(EcrireSvg, SizeIsTheGreatestEdgesPlusTwenty) {
  Diagram d;
  d.add(500, 10, 10, 6);  // right edge 570
  d.add(10, 300, 2, 10);  // bottom edge 420
  d.add(10, 10, 4, 6);
  EXPECT_EQ(svg_header(d.creator.rectangles),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"590\" "
            "height=\"440\"> <g>\n");
}

TEST(EcrireSvg, FragmentsFollowPlacementOrderWithArrowsAfterTheirBox) {
  // The two diagrams must start equal and stay separate: routing the arrows of one for the writer
  // must not affect the counters the reference starts from.
  Diagram fast, slow;
  fill_awkward_diagram(fast);
  fill_awkward_diagram(slow);
  MemoryFileSystem fs;
  ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
  const std::string document = fs.written("out/diagram.svg");
  EXPECT_EQ(document, document_reference(slow.creator, nullptr));
  EXPECT_EQ(check_xml_document(document), "");
  // Text bytes are converted; coordinates still count source bytes.
  EXPECT_NE(document.find(">A&amp;B&lt;C&gt;</text>"), std::string::npos);
  // The lone E9 has become C3 A9, and the control byte the three bytes of U+FFFD.
  EXPECT_NE(document.find(">+a\xC3\xA9:\xEF\xBF\xBDX</text>"), std::string::npos);
  EXPECT_NE(document.find(">-b\xC3\xA9:\xEF\xBF\xBDY</text>"), std::string::npos);
  // Tab, newline and carriage return are the control bytes that pass through unchanged.
  EXPECT_NE(document.find(">\nC\t\r</text>"), std::string::npos);
  // Third attribute line of a box at y 10: the first stands at 60, so this one is at 60 + 2 * 12 =
  // 84.
  EXPECT_NE(document.find("y=\"84\" fill=\"black\" font-size=\"10\">*c:]]&gt;</text>"),
            std::string::npos);
}

TEST(EcrireSvg, XmllintAcceptsTheDocuments) {
  // A machine without the tool skips the test instead of failing it.
  if (access("/usr/bin/xmllint", X_OK) != 0) {
    GTEST_SKIP() << "no /usr/bin/xmllint (apt-get install libxml2-utils)";
  }
  // Declared outside the blocks because the directory has to last until xmllint has read both
  // files.
  TempDir temp;
  {
    Diagram d(temp.at("empty.svg"));
    ASSERT_TRUE(ecrire_svg(d.creator, real_file_system()).is_ok());
  }
  {
    Diagram d(temp.at("awkward.svg"));
    fill_awkward_diagram(d);
    ASSERT_TRUE(ecrire_svg(d.creator, real_file_system()).is_ok());
    EXPECT_EQ(check_xml_document(read_whole_file(d.creator.chemin)), "");
  }
  for (const char* name : {"empty.svg", "awkward.svg"}) {
    // --noout keeps the document itself from being printed, and 2>&1 puts the complaints in the
    // test's ordinary output. The quotes hold the path together as one shell word.
    const std::string command = "/usr/bin/xmllint --noout '" + temp.path() + "/" + name + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
}

// The SVG writer writes the same bytes with the routing ahead.
TEST(EcrireSvg, SameBytesWithTheRoutingAhead) {
  for (int count : {40, 3000}) {
    BoxDiagram asked("d.svg"), ahead("d.svg");
    generate_layered(count, asked);
    generate_layered(count, ahead);
    MemoryFileSystem asked_fs, ahead_fs;
    ASSERT_TRUE(ecrire_svg(asked.creator, asked_fs).is_ok());
    // The final true asks for the routing ahead; the diagram is otherwise the same as the one
    // written above.
    ASSERT_TRUE(ecrire_svg(ahead.creator, ahead_fs, nullptr, true).is_ok());
    EXPECT_EQ(ahead_fs.written("d.svg"), asked_fs.written("d.svg")) << count;
  }
}

// The writer against the straightforward document, over diagrams of every
// shape of the routing corpus: the same bytes and the same final counters.
TEST(EcrireSvg, WritesTheReferenceDocument) {
  const Shape shapes[] = {Shape::kScattered, Shape::kOverlapping, Shape::kPageEdge,
                          Shape::kRows,      Shape::kRepeated,    Shape::kStrip};
  for (const Shape shape : shapes) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      // Sizes vary with the seed: seeds 1, 2 and 3 give 45, 32 and 19 boxes.
      const int count = 8 + static_cast<int>(seed * 37 % 50);
      BoxDiagram fast("d.svg"), slow;
      generate(shape, seed, count, fast);
      generate(shape, seed, count, slow);
      MemoryFileSystem fs;
      ASSERT_TRUE(ecrire_svg(fast.creator, fs).is_ok());
      // document_reference also routes the arrows of slow, so this line has to run before the
      // counters are compared. It returns the text and writes no file, which is why slow needs no
      // path.
      ASSERT_EQ(fs.written("d.svg"), document_reference(slow.creator, nullptr))
          << "shape " << static_cast<int>(shape) << " seed " << seed;
      // Both diagrams were generated from the same shape, seed and count, so equal indices mean
      // corresponding boxes. Equal bytes alone would not show a counter left different after the
      // last arrow.
      for (size_t i = 0; i < fast.creator.boxes.size(); ++i) {
        ASSERT_EQ(fast.creator.boxes[i].marge_x, slow.creator.boxes[i].marge_x) << i;
        ASSERT_EQ(fast.creator.boxes[i].marge_y, slow.creator.boxes[i].marge_y) << i;
      }
    }
  }
}

}  // namespace
}  // namespace protodiag
