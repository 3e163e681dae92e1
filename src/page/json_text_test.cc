#include "page/json_text.h"

#include <gtest/gtest.h>

#include <string>

#include "output/xml_text.h"

namespace protodiag {
namespace {

std::string json_text(std::string_view bytes) {
  STRING out;
  append_json_text(bytes, out);
  return out;
}

TEST(JsonText, EachInputHasItsExactText) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"+print_on(OUTPUT_STREAM):VOID", "+print_on(OUTPUT_STREAM):VOID"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"\t\n\r", "\\t\\n\\r"},
      {"</script>", "\\u003c/script\\u003e"},
      {"</SCRIPT >x", "\\u003c/SCRIPT \\u003ex"},
      {"<!--", "\\u003c!--"},
      {"<script>alert(1)</script>", "\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"},
      {"a&amp;b", "a\\u0026amp;b"},
      {"`${x}`'", "`${x}`'"},
      {"/", "/"},
      {std::string("\0\x01\x1f\x7f", 4), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\x7f"},
      // Line and paragraph separators, escaped; their neighbours copied.
      {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7\xE2\x80\xAA",
       "\\u2028\\u2029\xE2\x80\xA7\xE2\x80\xAA"},
      // Well-formed UTF-8 stays; U+FFFE and U+FFFF become U+FFFD.
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Broken UTF-8: every byte of it read as Latin-1.
      {"\xC3", "\xC3\x83"},
      {"\xC3(", "\xC3\x83("},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong "/"
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
      {"\xE2\x80", "\xC3\xA2\xC2\x80"},                          // cut short
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},                        // Latin-1 text
  };
  for (const auto& c : cases) EXPECT_EQ(json_text(c.in), c.out) << c.in;
}

TEST(JsonText, EveryHighByteAloneIsItsLatin1Character) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    const std::string expected = {static_cast<char>(0xC0 | (byte >> 6)),
                                  static_cast<char>(0x80 | (byte & 0x3F))};
    EXPECT_EQ(json_text(in), expected) << byte;
  }
}

// The characters of the texts as a reader of each gets them, for the escapes
// the two writers use.
std::string unescape_xml(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
      continue;
    }
    const size_t end = text.find(';', i);
    const std::string_view entity = text.substr(i, end - i + 1);
    out.push_back(entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : '>');
    i = end;
  }
  return out;
}

std::string unescape_json(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    const char c = text[++i];
    if (c == 't') {
      out.push_back('\t');
    } else if (c == 'n') {
      out.push_back('\n');
    } else if (c == 'r') {
      out.push_back('\r');
    } else if (c == 'u') {
      const std::string_view hex = text.substr(i + 1, 4);
      if (hex == "2028") {
        out.append("\xE2\x80\xA8");
      } else if (hex == "2029") {
        out.append("\xE2\x80\xA9");
      } else {
        out.push_back(static_cast<char>(std::stoi(std::string(hex), nullptr, 16)));
      }
      i += 4;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

TEST(JsonText, ShowsTheCharactersTheSvgShowsForEveryBytePair) {
  for (int first = 0; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) {
      // Between two letters, and before a continuation byte, so that
      // sequences of up to four bytes start, break and end here.
      const std::string in = {'a', static_cast<char>(first), static_cast<char>(second), '\x80',
                              'z'};
      STRING xml;
      append_xml_text(in, xml);
      const std::string json = json_text(in);
      ASSERT_EQ(unescape_json(json), unescape_xml(xml)) << first << " " << second;
      ASSERT_EQ(json.find_first_of("<>&"), std::string::npos) << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace protodiag
