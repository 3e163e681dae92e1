// The page draws what the SVG draws: the real binary writes out.svg and
// out.html for the same tree, layout and option, and every rectangle, line,
// text (position and bytes) and arrow point of the document is in the page's
// data block with the same numbers, and nothing more (testing/page_check.h
// brings both to one list). Outside its data block the page is the writer's
// fixed bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "e2e_util.h"
#include "testing/model_generator.h"
#include "testing/page_check.h"

namespace protodiag::e2e {
namespace {

// Draws dir into out.svg and out.html of tmp with the option (empty: none)
// and checks that both runs say the same and that the page holds the
// document's drawing. *page: what the page's data block says.
void expect_same_drawing(const TempDir& tmp, const std::string& dir, const std::string& option,
                         PageData* page) {
  std::vector<std::string> svg_args = {dir, tmp.at("out.svg")};
  std::vector<std::string> page_args = {dir, tmp.at("out.html")};
  if (!option.empty()) {
    svg_args.push_back(option);
    page_args.push_back(option);
  }
  const RunResult svg_run = run_protodiag(svg_args);
  const RunResult page_run = run_protodiag(page_args);
  ASSERT_EQ(svg_run.status, 0) << svg_run.err;
  EXPECT_EQ(page_run.status, 0);
  EXPECT_EQ(page_run.out, svg_run.out);
  EXPECT_EQ(page_run.err, svg_run.err);

  std::vector<std::string> drawn;
  ASSERT_EQ(svg_elements(read_file(tmp.at("out.svg")), &drawn), "");
  const std::string html = read_file(tmp.at("out.html"));
  std::string_view data;
  ASSERT_EQ(split_page(html, &data), "");
  EXPECT_EQ(data_block_problem(data), "");
  ASSERT_EQ(decode_page_data(data, page), "");
  EXPECT_EQ(first_difference(drawn, page->elements), "");
  EXPECT_EQ(page->title, dir);
  // Each box's source path is one the walk printed.
  for (const std::string& path : page->paths) {
    EXPECT_NE(svg_run.out.find("\n" + path + "\n"), std::string::npos) << path;
  }
}

// Both layouts and the three options. The options draw fewer slots in
// turn, so the drawings differ (the slots are really there).
void expect_same_drawings(const TempDir& tmp, const std::string& dir, size_t boxes) {
  const std::optional<std::string> layouts[] = {std::nullopt, "packed"};
  for (const std::optional<std::string>& layout : layouts) {
    const LayoutSetting setting(layout);
    std::vector<size_t> sizes;
    for (const std::string option : {"", "-public", "-simple"}) {
      SCOPED_TRACE(layout.value_or("exact") + " " + option);
      PageData page;
      expect_same_drawing(tmp, dir, option, &page);
      EXPECT_EQ(page.names.size(), boxes);
      sizes.push_back(page.elements.size());
    }
    EXPECT_GT(sizes[0], sizes[1]);
    EXPECT_GT(sizes[1], sizes[2]);
  }
}

TEST(PageDrawing, ExampleTree) {
  TempDir tmp;
  expect_same_drawings(tmp, std::string(PROTODIAG_SOURCE_DIR) + "/examples", 22);
}

// A prototype's source: its slots in the section of their visibility,
// methods with arguments and a result or none.
std::string source_of(const FICHIER& f) {
  std::string text = "Section Header\n  + name := " + f.nom + ";\n";
  if (!f.parents.empty()) text += "Section Inherit\n";
  for (const STRING& parent : f.parents) {
    for (const char* piece : {"  - parent_", ":", " := "}) {
      text += piece;
      text += parent;
    }
    text += ";\n";
  }
  const std::pair<Visibilite, std::string> sections[] = {{Visibilite::PUBLIC, "Public"},
                                                         {Visibilite::PRIVATE, "Private"},
                                                         {Visibilite::PROTECTED, f.nom}};
  for (const auto& [visibility, section] : sections) {
    text += "Section " + section + "\n";
    for (const ATTRIBUT& a : f.attributs.items) {
      if (a.visibilite == visibility) text += "  + " + a.nom + ":" + a.type + ";\n";
    }
    for (const METHODE& m : f.methodes.items) {
      if (m.visibilite != visibility) continue;
      text += "  + " + m.nom;
      for (const ATTRIBUT& arg : m.arguments.items) text += " " + arg.nom + ":" + arg.type;
      if (m.type != "VOID") text += " :" + m.type;
      text += " <- ( \"body\"; );\n";
    }
  }
  return text;
}

TEST(PageDrawing, GeneratedTreeOfAThousand) {
  TempDir tmp;
  const size_t count = 1000;
  const ENS_FICHIERS model = forest_model(count, 16, true);
  for (size_t i = 0; i < count; ++i) {
    tmp.write("src/d" + std::to_string(i / 50) + "/p" + std::to_string(i) + ".li",
              source_of(model[i]));
  }
  expect_same_drawings(tmp, tmp.at("src"), count);
}

// Names, slot lines and the directory argument that hold what could end the
// data element, open a comment, end a script line or break a JSON string.
TEST(PageDrawing, HostileTexts) {
  TempDir tmp;
  const std::string dir = "src</script><!--\"'`\xE2\x80\xA8";
  tmp.write(dir + "/object.li", "Section Header\n  + name := OBJECT;\n");
  tmp.write(dir + "/evil.li",
            "Section Header\n"
            "  + name := EVIL</script><script>alert`1`</script><!--\\\xE2\x80\xA8\xE2\x80\xA9"
            "\xFF\xC3\xA9\x01\x7F;\n"
            "Section Inherit\n  - parent:OBJECT := OBJECT;\n"
            "Section Public\n"
            "  + a:T</script><img src=x onerror=alert`1`>;\n"
            "  + b:T<!--\\\\`'x'\xE2\x80\xA8\xE2\x80\xA9\x85\x1F\x0B;\n"
            "  + c:T\\u003c\\n\\t&#60&amp\t|;\n"
            "  + m x:T</script> <- ( 1 );\n");
  const std::string argument = tmp.at(dir);
  for (const std::string option : {"", "-public"}) {
    SCOPED_TRACE(option);
    PageData page;
    expect_same_drawing(tmp, argument, option, &page);
    ASSERT_EQ(page.names.size(), 2u);
    // The forms that survive the parser are in the drawing as themselves.
    EXPECT_EQ(page.names[1],
              "EVIL</SCRIPT><SCRIPT>ALERT`1`</SCRIPT><!--\\\xE2\x80\xA8\xE2\x80\xA9\xC3\xBF\xC3\xA9"
              "\xEF\xBF\xBD\x7F");
  }
  std::string joined;
  PageData page;
  std::string_view data;
  const std::string html = read_file(tmp.at("out.html"));
  ASSERT_EQ(split_page(html, &data), "");
  ASSERT_EQ(decode_page_data(data, &page), "");
  for (const std::string& element : page.elements) joined += element + "\n";
  for (const char* form : {"<IMG", "<!--\\\\`", "\xE2\x80\xA8\xE2\x80\xA9\xC2\x85\xEF\xBF\xBD",
                           "\\U003C\\N\\T&#60&AMP"}) {
    EXPECT_NE(joined.find(form), std::string::npos) << form << "\n" << joined;
  }
}

}  // namespace
}  // namespace protodiag::e2e
