// Huge and hostile single source files through the real binary: a 50 MB file,
// a million nested parentheses, a hundred thousand "section" words, unclosed
// literals and comments, names and types full of markup and control bytes.
// Each run must end with status 0 and a document that xmllint accepts and
// rsvg-convert renders, and the records must be the ones the rules give.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"
#include "huge_util.h"

namespace protodiag::e2e {
namespace {

struct Outcome {
  RunResult result;
  std::string document;
};

// Runs the binary on tmp/src, writing tmp/d.svg, and checks what every run
// here must give: status 0, the progress lines of the walk, a valid document.
Outcome run_on_sources(const TempDir& tmp) {
  Outcome run;
  run.result = run_protodiag_with_timeout({tmp.at("src"), tmp.at("d.svg")}, kHugeTimeoutSeconds);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  run.document = read_file(tmp.at("d.svg"));
  EXPECT_EQ(document_problem(run.document), "");
  skip_for_missing_svg_checkers();
  return run;
}

bool has_text(const std::string& document, const std::string& content) {
  return document.find("\">" + content + "</text>") != std::string::npos;
}

TEST(HugeSources, FiftyMegabyteFile) {
  // Methods with long bodies full of the cleaner's work: balanced groups,
  // literals holding parentheses and comment marks, comments, character
  // literals. Each body is one group, removed with the ";" after it.
  const std::string statements =
      "    local := arg + \"a ) string ( with // and /* inside\".count;\n"
      "    (local > 0).if { \"yes\".print; } else { ')'.print; };\n"
      "    // a line comment with ( and \" in it\n"
      "    /* a block comment\n       over two lines */\n"
      "    ((((local + 1) * 2) - 3) / 4).print;\n";
  std::string body = "  ( + local:INTEGER;\n";
  while (body.size() < 4000) body += statements;
  body += "  );\n";
  std::string text = prototype_source("big", {"object"}, 3);
  text.reserve(51 << 20);
  int methods = 0;
  while (text.size() < 50u << 20) {
    text += "  - method_" + std::to_string(methods++) +
            " arg:INTEGER with other:STRING :BOOLEAN <-\n" + body;
  }
  TempDir tmp;
  tmp.write("src/big.li", text);
  text.clear();
  text.shrink_to_fit();

  Outcome run = run_on_sources(tmp);
  EXPECT_TRUE(has_text(run.document, "BIG"));
  EXPECT_EQ(count_of(run.document, "\">+method_"), static_cast<size_t>(methods));
  EXPECT_TRUE(has_text(run.document, "+method_0(INTEGER,STRING):BOOLEAN"));
  EXPECT_TRUE(has_text(run.document, "+slot2:INTEGER"));
}

TEST(HugeSources, MillionNestedParentheses) {
  const size_t n = 1000000;
  const std::string open(n, '('), close(n, ')');
  TempDir tmp;
  // Balanced: the whole group goes, the ";" after it stays.
  tmp.write("src/balanced.li",
            "Section Header\n  + name := balanced;\nSection Public\n"
            "  + before:INTEGER;\n  - run <- " +
                open + close + ";\n  + after:INTEGER;\n");
  // Never closed: nothing is removed.
  tmp.write("src/open.li",
            "Section Header\n  + name := opened;\nSection Public\n  + first:INTEGER;\n" + open +
                "\n  + inside:INTEGER;\n");
  // Closed first: the depth runs negative and nothing is removed.
  tmp.write("src/close.li", "Section Header\n  + name := closed;\nSection Public\n" + close +
                                "\n  + kept:INTEGER;\n" + open + "\n");
  Outcome run = run_on_sources(tmp);
  for (const char* content : {"BALANCED", "+before:INTEGER", "+after:INTEGER", "OPENED",
                              "+first:INTEGER", "+inside:INTEGER", "CLOSED", "+kept:INTEGER"}) {
    EXPECT_TRUE(has_text(run.document, content)) << content;
  }
}

TEST(HugeSources, HundredThousandSectionWords) {
  TempDir tmp;
  // Sections of other names between the public ones: every rejected
  // occurrence moves the search start on by 8 only.
  std::string text = "Section Header\n  + name := many;\n";
  for (int i = 0; i < 100000; ++i) {
    text += "Section other" + std::to_string(i) + "\n  + hidden:INTEGER;\n";
    if (i % 1000 == 0) text += "Section Public\n  + shown" + std::to_string(i) + ":INTEGER;\n";
  }
  tmp.write("src/many.li", text);
  // The word glued to itself, and inside longer words.
  std::string glued = "Section Header\n  + name := glued;\nSection Public\n  + a:INTEGER;\n";
  for (int i = 0; i < 100000; ++i) glued += i % 2 ? "section" : "subsections";
  tmp.write("src/glued.li", glued + "\n");

  Outcome run = run_on_sources(tmp);
  EXPECT_TRUE(has_text(run.document, "MANY"));
  EXPECT_EQ(count_of(run.document, "\">+shown"), 100u);
  EXPECT_EQ(count_of(run.document, "+hidden"), 0u);
  EXPECT_TRUE(has_text(run.document, "GLUED"));
}

TEST(HugeSources, UnclosedStringAndBlockCommentAtTheTop) {
  // An opener without its closer stays a plain byte and the file is read as
  // if it were not there; a hundred thousand of them must not each rescan
  // the rest of the file.
  std::string comment_openers;
  for (int i = 0; i < 100000; ++i) comment_openers += "/* ";
  TempDir tmp;
  tmp.write("src/string.li", "\"" + prototype_source("unclosed_string", {"object"}, 2));
  tmp.write("src/comment.li", "/*" + prototype_source("unclosed_comment", {"object"}, 2));
  tmp.write("src/openers.li", comment_openers + prototype_source("many_openers", {}, 1));
  Outcome run = run_on_sources(tmp);
  for (const char* name : {"UNCLOSED_STRING", "UNCLOSED_COMMENT", "MANY_OPENERS"}) {
    EXPECT_TRUE(has_text(run.document, name)) << name;
  }
  EXPECT_EQ(count_of(run.document, "\">+slot1:INTEGER</text>"), 2u);
}

TEST(HugeSources, MarkupQuotesAndControlBytesInNamesAndTypes) {
  TempDir tmp;
  // One double quote in the file: an unclosed literal, so it stays.
  tmp.write("src/hostile.li",
            "Section Header\n  + name := a<b>&\"c\x01\x1f\x7f\xe9;\n"
            "Section Public\n"
            "  + x:t<&>\x02;\n"
            "  + y:\xef\xbf\xbe\xc3\xa9\xed\xa0\x80;\n"
            "  - m<n&o\x0b arg:\x0c :r>\x1b <- ;\n");
  Outcome run = run_on_sources(tmp);
  // "<" "&" ">" escaped, forbidden bytes and U+FFFE as U+FFFD, Latin-1 as
  // UTF-8, valid UTF-8 kept; in method names "<" is "c" and "&" is 0xE9.
  const std::string fffd = "\xef\xbf\xbd";
  EXPECT_TRUE(has_text(run.document, "A&lt;B&gt;&amp;\"C" + fffd + fffd + "\x7f\xc3\xa9"));
  EXPECT_TRUE(has_text(run.document, "+x:T&lt;&amp;&gt;" + fffd));
  EXPECT_TRUE(has_text(run.document, "+y:" + fffd + "\xc3\xa9\xc3\xad\xc2\xa0\xc2\x80"));
  EXPECT_TRUE(has_text(run.document, "+mcn\xc3\xa9o" + fffd + "(" + fffd + "):R&gt;" + fffd));
}

}  // namespace
}  // namespace protodiag::e2e
