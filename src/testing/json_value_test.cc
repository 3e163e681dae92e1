/*
 * Checks the JSON parser and its dump mostly through one helper, which turns an input into a
 * single string: the compact dump on success, the offset and reason on failure. Accepted and
 * rejected inputs can therefore sit in tables of input and expected text. Two more tests call the
 * parser directly, one for nesting a million levels deep and one for the node tree that a dump
 * would hide.
 */
#include "testing/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

// The dump of the parsed text, or "error at OFFSET: WHAT".
std::string outcome(std::string_view text) {
  JsonDocument document;
  const JsonError error = parse_json(text, &document);
  // The dump must wait for a successful parse, since the root is nodes[0] and that is only
  // promised once the text has parsed.
  if (!error.ok) return "error at " + std::to_string(error.offset) + ": " + error.what;
  return dump_json(document);
}

struct Case {
  std::string input;
  std::string expected;
};

TEST(JsonValue, ParsesAndDumps) {
  const Case cases[] = {
      {"null", "null"},
      {" true ", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "-0"},
      {"-12.50e+3", "-12.50e+3"},  // number text kept as written
      {"1E-7", "1E-7"},
      {"\"\"", "\"\""},
      {"[ ]", "[]"},
      {"{ }", "{}"},
      {" [1, [2, []], {\"a\" : [3]}]\r\n", "[1,[2,[]],{\"a\":[3]}]"},
      {"{\"b\":1,\"a\":2,\"b\":3}", "{\"b\":1,\"a\":2,\"b\":3}"},  // keys in order, repeats kept
      {"[[[[{}]]],{}]", "[[[[{}]]],{}]"},
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {R"("\u003c/script\u003e")", "\"</script>\""},
      {R"("\u0000\u001F")", R"("\u0000\u001f")"},
      {R"("\u00e9\u2028")", "\"\xC3\xA9\xE2\x80\xA8\""},
      {R"("\uD83D\uDE00")", "\"\xF0\x9F\x98\x80\""},                     // a surrogate pair
      {"\"\xC3\xA9\xF4\x8F\xBF\xBF\"", "\"\xC3\xA9\xF4\x8F\xBF\xBF\""},  // UTF-8 kept
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed input
  // names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.input), c.expected) << c.input;
}

// Offsets count bytes from 0, opening quote included. A bad escape letter is reported at the
// letter (2 in "\x"), bad hex at the first digit (3), but a lone surrogate at its backslash (1).
// Invalid UTF-8 points at the first byte of the sequence, even when a later byte is the wrong one.
TEST(JsonValue, RejectsWithTheOffset) {
  const Case cases[] = {
      {"", "error at 0: expected a value"},
      {"  ", "error at 2: expected a value"},
      {"\xEF\xBB\xBF{}", "error at 0: expected a value"},  // no byte-order mark
      {"01", "error at 1: leading zero"},
      {"-01", "error at 2: leading zero"},
      {"-", "error at 1: expected a digit"},
      {"1.", "error at 2: expected a digit"},
      {".5", "error at 0: expected a value"},
      {"1e", "error at 2: expected a digit"},
      {"+1", "error at 0: expected a value"},
      {"1 2", "error at 2: text after the value"},
      {"{} x", "error at 3: text after the value"},
      {"[1,]", "error at 3: expected a value"},
      {"[1 2]", "error at 3: expected ',' or ']'"},
      {"{\"a\":1,}", "error at 7: expected a string key"},
      {"{\"a\" 1}", "error at 5: expected ':'"},
      {"{a:1}", "error at 1: expected a string key"},
      {"{\"a\":1]", "error at 6: expected ',' or '}'"},
      {"[", "error at 1: expected a value"},
      {"[[]", "error at 3: expected ',' or ']'"},
      {"nul", "error at 0: expected a value"},
      {"True", "error at 0: expected a value"},
      {"\"abc", "error at 4: unterminated string"},
      {"\"a\tb\"", "error at 2: control character in a string"},
      {"\"a\nb\"", "error at 2: control character in a string"},
      {"\"\\x\"", "error at 2: bad escape"},
      {"\"\\u12g4\"", "error at 3: bad \\u escape"},
      {"\"\\u12", "error at 3: short \\u escape"},
      {R"("\uDE00")", "error at 1: lone low surrogate"},
      {R"("a\uD83D")", "error at 2: lone high surrogate"},
      {R"("\uD83Dx")", "error at 1: lone high surrogate"},
      {R"("\uD83D\u0041")", "error at 1: lone high surrogate"},
      {"\"\xC3\"", "error at 1: invalid UTF-8"},              // cut sequence
      {"\"\xC0\xAF\"", "error at 1: invalid UTF-8"},          // overlong
      {"\"\xE0\x80\xAF\"", "error at 1: invalid UTF-8"},      // overlong
      {"\"\xED\xA0\x80\"", "error at 1: invalid UTF-8"},      // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", "error at 1: invalid UTF-8"},  // above U+10FFFF
      {"\"a\xFF\"", "error at 2: invalid UTF-8"},
      {"\"\x80\"", "error at 1: invalid UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.input), c.expected) << c.input;
}

TEST(JsonValue, NestingDeeperThanAnyStackFrameBudget) {
  const size_t depth = 1000000;
  const std::string text = std::string(depth, '[') + std::string(depth, ']');
  JsonDocument document;
  ASSERT_TRUE(parse_json(text, &document).ok);
  // Each bracket pair is one node and the root is the outermost pair, so the count equals the
  // depth exactly.
  EXPECT_EQ(document.nodes.size(), depth);
  EXPECT_EQ(dump_json(document), text);
  const std::string objects = [&] {
    std::string s;
    // Every level is an object with one empty key. Depth 2 would give {"":{"":0}}, where the 0 is
    // needed because the innermost member must have a value.
    for (size_t i = 0; i < depth; ++i) s += "{\"\":";
    return s + "0" + std::string(depth, '}');
  }();
  // Reuses the document that still holds the million arrays, so this also relies on the parser
  // clearing it first.
  ASSERT_TRUE(parse_json(objects, &document).ok);
  EXPECT_EQ(dump_json(document), objects);
  // The failing path has to cope with full depth too: here the text ends with every array still
  // open.
  EXPECT_FALSE(parse_json(std::string(depth, '['), &document).ok);
}

TEST(JsonValue, TreeShape) {
  JsonDocument document;
  ASSERT_TRUE(parse_json(R"({"k":[1,"x"],"n":null})", &document).ok);
  const JsonNode& root = document.root();
  ASSERT_EQ(root.kind, JsonKind::kObject);
  // Checking both keys first also guards the child lookups below, because children runs parallel
  // to keys and child() does no bounds check of its own.
  ASSERT_EQ(root.keys, (std::vector<std::string>{"k", "n"}));
  const JsonNode& list = document.child(root, 0);
  ASSERT_EQ(list.kind, JsonKind::kArray);
  ASSERT_EQ(list.children.size(), 2u);
  EXPECT_EQ(document.child(list, 0).kind, JsonKind::kNumber);
  // Numbers and strings share the text field, so only the kind tells the number 1 from the string
  // "1".
  EXPECT_EQ(document.child(list, 0).text, "1");
  EXPECT_EQ(document.child(list, 1).kind, JsonKind::kString);
  EXPECT_EQ(document.child(list, 1).text, "x");
  EXPECT_EQ(document.child(root, 1).kind, JsonKind::kNull);
}

}  // namespace
}  // namespace protodiag
