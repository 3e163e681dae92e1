/*
 * Checks the path test, the fixed markup and the assembled page. The markup tests cut style,
 * script and policy out of the two constants and need no diagram. The last test writes a page to a
 * memory file system and compares it with the constants around a separately produced block.
 */
#include "page/write_page.h"

#include <gtest/gtest.h>

#include <string>

#include "page/page_assets.h"
#include "page/page_data.h"
#include "testing/box_diagram.h"
#include "testing/memory_file_system.h"
#include "testing/sha256.h"

namespace protodiag {
namespace {

// Whether the text holds a build-time marker: "@", capitals and "_", "@".
bool has_marker(const std::string& text) {
  // The search resumes one byte on, so a closing "@" can open the next candidate: in "@a@B@" the
  // marker is found from index 2.
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') || text[end] == '_')) ++end;
    // At least one capital or underscore is required, so "@@" is no marker.
    if (end > at + 1 && end < text.size() && text[end] == '@') return true;
  }
  return false;
}

// The byte 0xF4 is 't' (0x74) with the top bit set, so its case catches a comparison of the low
// seven bits only.
TEST(PagePath, EndsInHtmlOrHtmInAnyCase) {
  const struct {
    std::string path;
    bool page;
  } cases[] = {
      {"out.html", true},
      {"out.htm", true},
      {"OUT.HTML", true},
      {"x.HTM", true},
      {"x.hTmL", true},
      {".html", true},
      {".htm", true},
      {"a/b.htm", true},
      {"dir.svg/x.html", true},
      {"\x80.html", true},
      {"x.\x80html", false},
      {"x.html.svg", false},
      {"x.htmlx", false},
      {"x.svg", false},
      {"html", false},
      {"xhtml", false},
      {"x.ht", false},
      {"x.html/", false},
      {"x.html ", false},
      {"x.h\xf4ml", false},
      {"", false},
      {"x.xhtml", false},
      {std::string(1020, 'a') + ".html", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_page_path(c.path), c.page) << c.path;
}

// The text of the first element opened by `open` in text, up to `close`.
std::string element_text(std::string_view text, std::string_view open, std::string_view close) {
  const size_t start = text.find(open);
  if (start == std::string_view::npos) return "(none)";
  const size_t from = start + open.size();
  const size_t end = text.find(close, from);
  if (end == std::string_view::npos) return "(unclosed)";
  return std::string(text.substr(from, end - from));
}

std::string csp_hash(std::string_view text) { return "'sha256-" + base64(sha256(text)) + "'"; }

TEST(PageAssets, PolicyHashesAreThoseOfTheEmbeddedStyleAndScript) {
  const std::string before(kPageBeforeData);
  const std::string after(kPageAfterData);
  const std::string style = element_text(before, "<style>", "</style>");
  const std::string script = element_text(after, "<script>", "</script>");
  const std::string policy =
      element_text(before, "http-equiv=\"Content-Security-Policy\" content=\"", "\"");
  // The hash covers every byte between the tags, line breaks included, so editing the style
  // without renewing the policy fails here.
  EXPECT_NE(policy.find("style-src " + csp_hash(style)), std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src " + csp_hash(script)), std::string::npos) << policy;
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
}

TEST(PageAssets, TheDataGoesIntoItsOwnJsonElementAndNoMarkerIsLeft) {
  EXPECT_TRUE(kPageBeforeData.ends_with("<script id=\"data\" type=\"application/json\">"));
  EXPECT_TRUE(kPageAfterData.starts_with("</script>"));
  EXPECT_TRUE(kPageBeforeData.starts_with("<!DOCTYPE html>"));
  // The markup around the embedded style and script holds no marker.
  std::string markup(kPageBeforeData);
  markup.erase(markup.find("<style>"), markup.find("</style>") - markup.find("<style>"));
  std::string rest(kPageAfterData);
  const size_t script = rest.find("<script>");
  // The text starts with a "</script>" that closes the data element, so the search for the end
  // must begin at script. From 0 it would find that first tag, and the subtraction would wrap to a
  // huge count that erases the markup after the script too.
  rest.erase(script, rest.find("</script>", script) - script);
  EXPECT_FALSE(has_marker(markup)) << markup;
  EXPECT_FALSE(has_marker(rest)) << rest;
}

TEST(WritePage, WritesTheMarkupAroundTheDataBlock) {
  MemoryFileSystem fs;
  BoxDiagram d("dir/out.html");
  d.add(10, 10, 4, 6, "A").fichier->source_path = "src/a.li";
  d.add(10, 142, 4, 6, "B").voisins = {d.creator.rectangles[0]};
  ASSERT_TRUE(write_page(d.creator, "src", fs).is_ok());

  // A second, equal diagram is needed because writing steps the clearance counters and trims the
  // compartment texts in place, so a second block from d could differ.
  BoxDiagram again("unused");
  again.add(10, 10, 4, 6, "A").fichier->source_path = "src/a.li";
  again.add(10, 142, 4, 6, "B").voisins = {again.creator.rectangles[0]};
  std::string block;
  write_page_data(again.creator, "src", [&block](std::string_view piece) { block.append(piece); });
  EXPECT_EQ(fs.written("dir/out.html"),
            std::string(kPageBeforeData) + block + std::string(kPageAfterData));
}

}  // namespace
}  // namespace protodiag
