#include "output/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

std::string xml(std::string_view bytes) {
  std::string out;
  append_xml_text(bytes, out);
  return out;
}

const char kFffd[] = "\xEF\xBF\xBD";

TEST(XmlText, EscapesConvertsAndReplaces) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"+a:INTEGER", "+a:INTEGER"},
      // Markup characters.
      {"a&b", "a&amp;b"},
      {"<>", "&lt;&gt;"},
      {"]]>", "]]&gt;"},
      {"\"'", "\"'"},
      // Latin-1 bytes become UTF-8.
      {"\xE9", "\xC3\xA9"},
      {"+f\xE9tre():A", "+f\xC3\xA9tre():A"},
      {"\x80", "\xC2\x80"},
      {"\xFF", "\xC3\xBF"},
      {"\xF5", "\xC3\xB5"},
      // Well-formed UTF-8 is copied: 2, 3 and 4 bytes, and the range ends.
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},          // U+D7FF
      {"\xEE\x80\x80", "\xEE\x80\x80"},          // U+E000
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      // Ill-formed sequences: every byte on its own, as Latin-1.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong
      {"\xE0\x80\x80", "\xC3\xA0\xC2\x80\xC2\x80"},              // overlong
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
      {"\xF0\x8F\xBF\xBF", "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF"},  // overlong
      {"\xE2\x82", "\xC3\xA2\xC2\x82"},                          // cut short at the end
      {"\xE2\x82"
       "a",
       "\xC3\xA2\xC2\x82"
       "a"},
      {"\xC2", "\xC3\x82"},
      {"\xC2\xC2\xA0", "\xC3\x82\xC2\xA0"},  // a bad lead, then a good pair
      {"\xA9", "\xC2\xA9"},                  // lone continuation byte
      // Characters XML does not allow.
      {"\xEF\xBF\xBE", kFffd},
      {"\xEF\xBF\xBF", kFffd},
      {"a\0b"s, "a"s + kFffd + "b"},
      {"\x01\x08\x0B\x0C\x0E\x1F", std::string() + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd},
      // Allowed controls and DEL stay.
      {"\t\n\r\x7F", "\t\n\r\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(XmlText, EveryByteGivesWellFormedUtf8) {
  // Each single byte alone: nothing of 0x80 or more survives as a lone byte.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string out = xml(std::string(1, static_cast<char>(byte)));
    if (byte >= 0x80) {
      ASSERT_EQ(out.size(), 2u) << byte;
      EXPECT_EQ(static_cast<unsigned char>(out[0]), byte < 0xC0 ? 0xC2 : 0xC3) << byte;
    }
  }
}

}  // namespace
}  // namespace protodiag
