// Hand-run timings of the parser on large and adversarial inputs. Disabled by
// default; run with
//   unit_parser --gtest_also_run_disabled_tests --gtest_filter='*ParserSpeed*'
// Nothing is asserted about time: the figures are printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "parser/parse_source.h"
#include "testing/random_source.h"

namespace protodiag {
namespace {

// Reserves the full length up front, so building a large input does not reallocate as it grows.
std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Times a single parse with the default flags and prints it with the number of slots and parents
// found, which shows whether the input was read as meant.
void time_parse(const char* what, const std::string& text) {
  PARSING parsing;
  const auto start = std::chrono::steady_clock::now();
  // text is copied into the by-value parameter here, so the copy is part of the time; freeing
  // fichier is not, as that happens after stop.
  const FICHIER fichier = parse_source_text(parsing, text);
  const auto stop = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
  std::printf("%-52s %10zu bytes %9.1f ms  (%zu methods, %zu attributes, %zu parents)\n", what,
              text.size(), ms, fichier.methodes.items.size(), fichier.attributs.items.size(),
              fichier.parents.size());
}

const char kClass[] =
    "Section Header\n  + name := POINT;\n  - comment := \"A point (x, y).\";\n"
    "Section Inherit\n  - parent_object:OBJECT := OBJECT;\n"
    "Section Public\n  + x, y:INTEGER;\n"
    "  + make px:INTEGER and py:INTEGER <-\n  ( // both\n    x := px; y := py;\n  );\n"
    "  + '+' other:POINT :POINT <- make (x + other.x) and (y + other.y);\n"
    "Section Private\n  + cache:REAL := 0.0; /* kept */\n  - reset <- ( cache := 0.0; );\n";

TEST(ParserSpeed, DISABLED_LargeFiles) {
  // sizeof counts the closing zero byte as well, so the text comes out slightly under 50 MB.
  time_parse("50 MB of ordinary code (one class repeated)",
             repeated(kClass, 50'000'000 / sizeof kClass));
  RandomSource random(1);
  // substr cuts longer text to 50 MB; shorter text stays as it is.
  time_parse("50 MB of random vocabulary", random.text(25'000'000).substr(0, 50'000'000));
  time_parse("50 MB without any delimiter",
             std::string(50'000'000, 'a'));  // NOLINT(bugprone-string-constructor)
}

TEST(ParserSpeed, DISABLED_ManySectionWords) {
  const std::string header = "section header + name := zz;\n";
  time_parse("100,000 sections of other names", header + repeated("section a\n+ x:t;\n", 100'000));
  time_parse("100,000 \"section\" words, none ending a body",
             "section public " + repeated("sectionx ", 100'000));
  time_parse("1,000,000 \"section\" words back to back", header + repeated("section", 1'000'000));
  // A long name that nearly matches after every "section": a plain compare
  // would cost the name's length at each of them.
  const std::string name = repeated("section", 100'000);
  // substr(7) drops one "section", so after the last heading 99,999 copies (699,993 bytes) agree
  // before the x differs. Comparing in full from each "section" there would touch some 35 billion
  // bytes.
  time_parse("100,000 near matches of a 700 KB name",
             "section header + name := " + name + ";\nsection " + name.substr(7) + "x\n");
}

TEST(ParserSpeed, DISABLED_ManyParentheses) {
  const std::string open(1'000'000, '('), close(1'000'000, ')');
  time_parse("1,000,000 nested parentheses", "section public + f <- " + open + close + ";\n");
  time_parse("1,000,000 unclosed parentheses", "section public + f <- " + open + "\n");
  // The closing ones take the depth to -1,000,000 and the opening ones bring it back to zero, so
  // no group forms and nothing is removed.
  time_parse("1,000,000 stray closing parentheses", "section public " + close + open + "\n");
  time_parse("1,000,000 groups in a row", "section public " + repeated("(x)y", 1'000'000));
  // Removing each group also takes the backslash after it, so its quote then opens a literal,
  // while the quotes ahead are still escaped and cannot close it. A fresh search from each would
  // be quadratic.
  time_parse("1,000,000 quotes opened, none closable", repeated("(x)\\\"", 1'000'000));
  time_parse("1,000,000 block comments opened, none closed", repeated("/*", 1'000'000));
}

TEST(ParserSpeed, DISABLED_ManySlots) {
  const std::string header = "section header + name := zz;\nsection public\n";
  // Each line declares two names, so 200,000 attributes are expected.
  time_parse("100,000 attributes", header + repeated("  + a, b:INTEGER := 0;\n", 100'000));
  time_parse("100,000 methods", header + repeated("  + put v:T to i:T :B <- ( x; );\n", 100'000));
  time_parse("100,000 slot signs, no ';' ':' or ':='", header + repeated("+ ", 100'000));
  // Searching the blanks afresh from each sign would take 100,000 x 1,000,000 = 100 billion steps.
  time_parse("100,000 slot signs sharing one far \"<-\"",
             header + repeated("+a ", 100'000) + std::string(1'000'000, ' ') + "<-\n");
  time_parse("10,000 methods sharing 10 MB of blanks in an argument",
             header + repeated("+a ", 10'000) +
                 std::string(10'000'000, ' ') +  // NOLINT(bugprone-string-constructor)
                 "v:t <-\n");
  time_parse("10,000 attributes sharing 10 MB of blanks",
             header + repeated("+a ", 10'000) +
                 std::string(10'000'000, '\n') +  // NOLINT(bugprone-string-constructor)
                 ":t;\n");
  time_parse("100,000 slot signs, one far ':='",
             header + repeated("- x ", 100'000) + std::string(1'000'000, ' ') + ":=\n");
}

}  // namespace
}  // namespace protodiag
