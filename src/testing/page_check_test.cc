/*
 * Tests the page checks against one small drawing written three ways: as an SVG document, as a
 * data block and as the expected element list. The first test shows that both inputs give that
 * list. The fault tests then change one spot of an input at a time and compare the resulting
 * problem, or the first differing element, with an exact message. Because these messages carry
 * indexes, counts and coordinates, a change to any of the three constants shifts the expectations
 * below.
 */
#include "testing/page_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace protodiag {
namespace {

// Two boxes: A, and B below it with one attribute, one method and an arrow
// to A whose head ends half a pixel left of A's bottom middle.
const char kSvg[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"100\" height=\"216\"> "
    "<g>\n"
    "<rect width=\"70\" height=\"72\" x=\"10\" y=\"10\" fill=\"white\" stroke=\"black\" "
    "stroke-width=\"2\"/>\n"
    "<line x1=\"10\" y1=\"40\" x2=\"80\" y2=\"40\" stroke=\"black\"/>\n"
    "<text x=\"20\" y=\"30\" fill=\"black\" font-size=\"12\">A</text>\n"
    "<line x1=\"10\" y1=\"65\" x2=\"80\" y2=\"65\" stroke=\"black\"/>\n"
    "<rect width=\"70\" height=\"84\" x=\"10\" y=\"112\" fill=\"white\" stroke=\"black\" "
    "stroke-width=\"2\"/>\n"
    "<line x1=\"10\" y1=\"142\" x2=\"80\" y2=\"142\" stroke=\"black\"/>\n"
    "<text x=\"20\" y=\"132\" fill=\"black\" font-size=\"12\">B</text>\n"
    "<text x=\"20\" y=\"162\" fill=\"black\" font-size=\"10\">+ x:INTEGER</text>\n"
    "<line x1=\"10\" y1=\"179\" x2=\"80\" y2=\"179\" stroke=\"black\"/>\n"
    "<text x=\"20\" y=\"199\" fill=\"black\" font-size=\"10\">- m &lt;&amp;&gt; \xC3\xA9</text>\n"
    "<line x1=\"45\" y1=\"112\" x2=\"45\" y2=\"97\" stroke=\"black\"/>\n"
    "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
    "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" orient=\"auto\"> "
    "<path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> <path d=\"M 45.000000 97.000000 L "
    "44.500000 96.999999 \" fill=\"none\" stroke=\"black\" stroke-width=\"1\" "
    "marker-end=\"url(#Triangle)\"  />\n"
    "</g> </svg>\n";

// The boxes list holds A, then B with one attribute line and one arrow. The arrow record reads:
// parent 0, count 4 (one point, no copies), offset 0 and -60 (15 pixels up, no copies), head
// offset -0.5 and 14.999999. From 45,112 the route goes to 45,97; A's bottom middle is 45,82, so
// the head ends at 44.5,96.999999.
const char kData[] =
    R"({"format":1,"title":"t\u003c","width":100,"height":216,)"
    R"("boxes":[10,10,70,72,0,0,10,112,70,84,1,1],"names":["A","B"],)"
    R"("attributes":["","+ x:INTEGER"],"methods":["","- m \u003c\u0026\u003e \u00e9"],)"
    R"("dirs":["src"],"files":[0,"a.li",-1,"b.li"],"arrows":[0,4,0,-60,-0.5,14.999999]})";

// In drawing order. A has empty attributes and methods and no arrows, so it gives four elements; B
// gives six, followed by the two of its arrow.
const std::vector<std::string> kElements = {
    "size 100 216",
    "rect 10 10 70 72",
    "line 10 40 80 40",
    "text 20 30 12 A",
    "line 10 65 80 65",
    "rect 10 112 70 84",
    "line 10 142 80 142",
    "text 20 132 12 B",
    "text 20 162 10 + x:INTEGER",
    "line 10 179 80 179",
    "text 20 199 10 - m <&> \xC3\xA9",
    "line 45 112 45 97",
    "path 45.000000 97.000000 44.500000 96.999999",
};

// Changes the first occurrence only. A text that isn't found fails the test, so an edit that no
// longer matches the constants can't pass unnoticed as an unchanged input.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PageCheck, SvgAndDataGiveTheSameList) {
  std::vector<std::string> from_svg;
  // ASSERT rather than EXPECT: after a failed read the list may be incomplete, and comparing it
  // would only add noise.
  ASSERT_EQ(svg_elements(kSvg, &from_svg), "");
  EXPECT_EQ(from_svg, kElements);
  PageData page;
  ASSERT_EQ(decode_page_data(kData, &page), "");
  EXPECT_EQ(page.elements, kElements);
  EXPECT_EQ(page.title, "t<");
  EXPECT_EQ(page.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(page.paths, (std::vector<std::string>{"src/a.li", "b.li"}));
  EXPECT_EQ(first_difference(from_svg, page.elements), "");
  // The block passes because its "<", "&" and ">" are escaped and its only spaces are inside
  // strings.
  EXPECT_EQ(data_block_problem(kData), "");
}

// One change to an input and the exact message it must lead to.
struct Edit {
  std::string from;
  std::string to;
  std::string expected;  // the problem, or the first difference from kElements
};

// Data blocks that break a rule of the format, or draw something else.
TEST(PageCheck, DataBlockFaults) {
  // The first group still decodes, so it is found by comparison: an emptied name drops one
  // element, which leaves 12, and an added attribute text "z" appears at y 10 + 50 = 60. A head
  // offset changed by one millionth must show too, as there is no tolerance. The other edits break
  // a rule and stop decoding, apart from the two on copies. There, a count of 5 draws a
  // zero-length line at the start, 45,112, and an offset of -59 draws one at 45,97, after the
  // stretch.
  const Edit edits[] = {
      // A wrong number, a missing element, an extra element.
      {"10,112,70", "10,113,70",
       "element 5 of 13 (svg) and 13 (page): svg rect 10 112 70 84, page rect 10 113 70 84"},
      {R"(["A","B"])", R"(["A",""])",
       "element 7 of 13 (svg) and 12 (page): svg text 20 132 12 B, page text 20 162 10 + "
       "x:INTEGER"},
      {R"(["","+ x)", R"(["z","+ x)",
       "element 4 of 13 (svg) and 14 (page): svg line 10 65 80 65, page text 20 60 10 z"},
      {"-0.5,14.999999", "-0.5,14.999998",
       "element 12 of 13 (svg) and 13 (page): svg path 45.000000 97.000000 44.500000 96.999999, "
       "page path 45.000000 97.000000 44.500000 96.999998"},
      // The format's own rules.
      {"{\"format\":1", "{\"format\":2", "format is 2, not 1"},
      {"\"width\":100,\"height\":216", "\"height\":216,\"width\":100",
       "key 2 is \"height\", not \"width\""},
      {"14.999999]}", "14.999999],\"more\":0}", "key 11 is \"more\", not none"},
      {",\"arrows\":[0,4,0,-60,-0.5,14.999999]", "", "key 10 is none, not \"arrows\""},
      {"10,10,70,72,0,0,", "10,10,70,72,0,", "boxes holds 11 numbers, not 6 a box"},
      {"10,10,70,72,0,0,", "10,10,71,72,0,0,", "box 0: width not 7 pixels a character"},
      {"10,10,70,72,0,0,", "10,10,70,72.0,0,0,", "boxes[3] is not an integer: 72.0"},
      {"10,10,70,72,0,0,", "10,10,70,\"72\",0,0,", "boxes[3] is not an integer: 72"},
      {R"(["A","B"])", R"(["A"])", "names holds 1 texts for 2 boxes"},
      {R"(["A","B"])", R"(["A",2])", "names[1] is not a string"},
      {"\"dirs\":[\"src\"]", "\"dirs\":[\"src\",\"src\"]", "dirs holds a directory twice"},
      {"\"dirs\":[\"src\"]", "\"dirs\":[\"src\",\"lib\"]", "dirs[1] is no box's directory"},
      {"[0,\"a.li\"", "[1,\"a.li\"", "files of box 0: directory index out of range"},
      {"\"b.li\"", "\"x/b.li\"", "files of box 1: name holds '/'"},
      {"[0,4,0,-60,", "[2,4,0,-60,", "arrow record at 0: no such parent"},
      {"[0,4,0,-60,", "[0,8,0,-60,", "arrow record at 0: the list ends inside it"},
      // Copies of a point in the low two bits: a zero-length line each.
      {"[0,4,0,-60,", "[0,5,0,-60,",
       "element 11 of 13 (svg) and 14 (page): svg line 45 112 45 97, page line 45 112 45 112"},
      {"[0,4,0,-60,", "[0,4,0,-59,",
       "element 12 of 13 (svg) and 14 (page): svg path 45.000000 97.000000 44.500000 96.999999, "
       "page line 45 97 45 97"},
      {"-0.5,14.999999]", "-0.5]", "arrow record at 0: the list ends inside it"},
      {"14.999999]", "14.999999,0]", "arrows holds 1 values after the last box's records"},
      {"14.999999]", "14.9999991]",
       "arrow record at 0: head offset not a decimal of six places at most: 14.9999991"},
      {"14.999999]", "1.5e1]",
       "arrow record at 0: head offset not a decimal of six places at most: 1.5e1"},
      {"\"format\":1,", "\"format\":1,,", "not JSON at byte 12: expected a string key"},
  };
  for (const Edit& e : edits) {
    PageData page;
    std::string problem = decode_page_data(replaced(kData, e.from, e.to), &page);
    // Only a block that decodes is compared. kElements takes the place of the SVG's list, so the
    // messages call it svg.
    if (problem.empty()) problem = first_difference(kElements, page.elements);
    EXPECT_EQ(problem, e.expected) << e.from << " -> " << e.to;
  }
}

TEST(PageCheck, SvgFaults) {
  // The first four edits keep the SVG well formed for the reader but alter the drawing; the rest
  // use spellings it refuses, such as an entity it doesn't know, five decimals in place of six,
  // another stroke width or a leading zero in the width.
  const Edit edits[] = {
      {"y1=\"142\"", "y1=\"143\"",
       "element 6 of 13 (svg) and 13 (page): svg line 10 143 80 142, page line 10 142 80 142"},
      {"<text x=\"20\" y=\"30\" fill=\"black\" font-size=\"12\">A</text>\n", "",
       "element 3 of 12 (svg) and 13 (page): svg line 10 65 80 65, page text 20 30 12 A"},
      {"</g>", "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"black\"/>\n</g>",
       "element 13 of 14 (svg) and 13 (page): svg line 1 2 3 4, page (nothing)"},
      {"L 44.500000", "L 44.500001",
       "element 12 of 13 (svg) and 13 (page): svg path 45.000000 97.000000 44.500001 96.999999, "
       "page path 45.000000 97.000000 44.500000 96.999999"},
      {"&amp;", "&quot;", "not an element protodiag writes"},
      {"&amp;", "&", "not an element protodiag writes"},
      {"96.999999 ", "96.99999 ", "not an element protodiag writes"},
      {"stroke-width=\"2\"", "stroke-width=\"3\"", "not an element protodiag writes"},
      {"<g>\n", "<g>\n<circle/>\n", "not an element protodiag writes"},
      {"</svg>\n", "</svg>\n\n", "bytes after the footer"},
      {"width=\"100\"", "width=\"0100\"", "not the document's header"},
  };
  for (const Edit& e : edits) {
    std::vector<std::string> elements;
    std::string problem = svg_elements(replaced(kSvg, e.from, e.to), &elements);
    if (problem.empty()) {
      // Here the edited SVG's list comes first and kElements stands for the page, the reverse of
      // the data block test.
      problem = first_difference(elements, kElements);
    } else {
      // Cuts off the position and the excerpt that follow the message, so the expectations don't
      // depend on byte offsets in kSvg.
      problem = problem.substr(0, problem.find(" at byte"));
    }
    EXPECT_EQ(problem, e.expected) << e.from << " -> " << e.to;
  }
}

// Uses a short frame of its own, so the results don't depend on the page writer's fixed bytes.
TEST(PageCheck, SplitsThePageAtItsFixedParts) {
  std::string_view data;
  EXPECT_EQ(split_page("<a>{}</a>", "<a>", "</a>", &data), "");
  EXPECT_EQ(data, "{}");
  // Seven bytes are exactly start plus end: the data is empty, and that is not a problem. One byte
  // less, as in the last case, is too short.
  EXPECT_EQ(split_page("<a></a>", "<a>", "</a>", &data), "");
  EXPECT_EQ(data, "");
  EXPECT_EQ(split_page("<b>{}</a>", "<a>", "</a>", &data),
            "the page differs from its fixed start at byte 1");
  // Only the final ">" matches when counting from the end, hence 1.
  EXPECT_EQ(split_page("<a>{}</b>", "<a>", "</a>", &data),
            "the page differs from its fixed end at 1 bytes from its end");
  EXPECT_EQ(split_page("<a></a", "<a>", "</a>", &data), "the page is shorter than its frame");
}

TEST(PageCheck, DataBlockBytes) {
  const Edit cases[] = {
      {R"({"a":"x\"y\\"})", "", ""},
      {R"({"a":"x y"})", "", ""},
      {R"({"a":"</script>"})", "", "raw '<' at byte 6"},
      {R"({"a":"x>"})", "", "raw '>' at byte 7"},
      {R"({"a":"&"})", "", "raw '&' at byte 6"},
      {"{\"a\":\"\xE2\x80\xA9\"}", "", "raw U+2028 or U+2029 at byte 6"},
      {R"({"a": 1})", "", "white space at byte 5"},
      {R"({"a":"\"" ,"b":1})", "", "white space at byte 9"},
  };
  for (const Edit& c : cases) EXPECT_EQ(data_block_problem(c.from), c.expected) << c.from;
}

}  // namespace
}  // namespace protodiag
