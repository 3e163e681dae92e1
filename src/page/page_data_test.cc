#include "page/page_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/box_diagram.h"

namespace protodiag {
namespace {

std::string page_data(SVG_CREATOR& creator, const STRING& title, Progress* progress = nullptr) {
  std::string block;
  write_page_data(
      creator, title, [&block](std::string_view piece) { block.append(piece); }, progress);
  return block;
}

TEST(Millionths, DecimalTextWithoutTrailingZeros) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {15000000, "15"},
      {-19500000, "-19.5"},
      {1, "0.000001"},
      {-1, "-0.000001"},
      {10, "0.00001"},
      {100000, "0.1"},
      {123456789, "123.456789"},
      {-1209902, "-1.209902"},
      {INT64_MIN, "-9223372036854.775808"},
      {INT64_MAX, "9223372036854.775807"},
  };
  for (const auto& c : cases) {
    STRING out;
    append_millionths(c.value, out);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

// Four boxes: a parent near the page edge, an obstacle under it with an
// empty name, a child with hostile bytes that names the parent twice (the
// first arrow straight, the second around the obstacle once its counter has
// stepped), and a box that is its own parent.
struct Family : BoxDiagram {
  FORME_RECTANGLE& parent = add(3, 10, 2, 6, "P");      // bottom middle (10, 82)
  FORME_RECTANGLE& obstacle = add(10, 142, 20, 6, "");  // 10..150 x 142..214
  FORME_RECTANGLE& child = add(60, 274, 10, 6, "</SCRIPT><!--\xE9\xE2\x80\xA8");  // top (95, 274)
  FORME_RECTANGLE& self = add(300, 10, 4, 6, "S");
  Family() {
    child.voisins = {&parent, &parent};
    self.voisins = {&self};
    parent.fichier->source_path = "src/p.li";
    obstacle.fichier->source_path = "o.li";
    child.fichier->source_path = "src/io/c.li";
    self.fichier->source_path = "/s.li";
    child.fichier->attributs.texte = "  +s:\"q\\\"\n-t:STRING\n  ";
    child.fichier->attributs.nb_lignes = 2;
    self.fichier->methodes.texte = "+f():VOID\n+g():VOID\n";
    self.fichier->methodes.nb_lignes = 2;
  }
};

TEST(PageData, TheWholeBlockOfASmallDiagram) {
  Family d;
  EXPECT_EQ(page_data(d.creator, "src/./\"x\""),
            R"({"format":1,"title":"src/./\"x\"","width":348,"height":366,)"
            R"("boxes":[3,10,14,72,0,0,10,142,140,72,0,0,60,274,70,72,2,2,300,10,28,72,0,1],)"
            R"("names":["P","","\u003c/SCRIPT\u003e\u003c!--)"
            "\xC3\xA9"
            R"(\u2028","S"],)"
            R"("attributes":["","","+s:\"q\\\"\n-t:STRING",""],)"
            R"("methods":["","","","+f():VOID\n+g():VOID"],)"
            R"("dirs":["src","src/io",""],)"
            R"("files":[0,"p.li",-1,"o.li",1,"c.li",2,"s.li"],)"
            // The child's first arrow: straight, the head 8.096247 right of
            // and 13.715996 below the aim point (10, 82). The second: the
            // start and one copy of it (4 * 1 + 1), then (2, 214) left of
            // the obstacle (dy -60 stored as 4 * -60). The self arrow: down
            // to 30 below its own bottom (4 * 102), head 15 under the aim.
            R"("arrows":[0,0,8.096247,13.715996,0,5,-93,-240,-1.209902,14.972527,)"
            R"(3,4,0,408,0,15]})");
  // The counters stepped as the SVG's routing steps them.
  EXPECT_EQ(d.obstacle.marge_x, 6);
  EXPECT_EQ(d.obstacle.marge_y, 10);
  // The compartment texts were trimmed in place, as the box drawing does.
  EXPECT_EQ(d.child.fichier->attributs.texte, "+s:\"q\\\"\n-t:STRING\n");
}

TEST(PageData, AnEmptyDiagram) {
  SVG_CREATOR creator;
  EXPECT_EQ(page_data(creator, ""),
            R"({"format":1,"title":"","width":20,"height":20,"boxes":[],"names":[],)"
            R"("attributes":[],"methods":[],"dirs":[],"files":[],"arrows":[]})");
}

struct Reports : Progress {
  std::vector<uint64_t> done;
  void advance(ProgressStage stage, uint64_t now, uint64_t total) override {
    EXPECT_EQ(stage, ProgressStage::kRouting);
    EXPECT_EQ(total, 3u);
    done.push_back(now);
  }
};

TEST(PageData, ReportsEveryRoutedArrow) {
  Family d;
  Reports reports;
  page_data(d.creator, "src", &reports);
  EXPECT_EQ(reports.done, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(PageData, ComesInPiecesOfBoundedSize) {
  BoxDiagram d;
  for (int i = 0; i < 3000; ++i) d.add(10 + 720 * i, 10, 100, 6, std::string(100, 'N'));
  std::vector<size_t> pieces;
  std::string block;
  write_page_data(d.creator, "src", [&](std::string_view piece) {
    pieces.push_back(piece.size());
    block.append(piece);
  });
  EXPECT_GT(pieces.size(), 4u);
  for (size_t size : pieces) EXPECT_LT(size, size_t{70000});
  EXPECT_TRUE(block.ends_with(R"(,"arrows":[]})"));
}

}  // namespace
}  // namespace protodiag
