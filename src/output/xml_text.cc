/*
 * Validates UTF-8 one sequence at a time and escapes markup for XML. for_each_shown_character uses
 * the length found here to choose between copying a sequence and reading one byte as Latin-1, then
 * append_xml_text's two callbacks write the result.
 */
#include "output/xml_text.h"

namespace protodiag {
namespace {

bool is_continuation(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

// The second byte's range depends on the lead byte so that overlong forms,
// surrogates and code points past U+10FFFF are refused.
size_t utf8_sequence_length(std::string_view bytes, size_t i) {
  const uint8_t lead = static_cast<uint8_t>(bytes[i]);
  size_t length = 0;
  uint8_t second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    // E0 80 80 is refused here: its second byte 0x80 is below 0xA0.
    length = 3, second_low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    length = 3;
  } else if (lead == 0xED) {
    length = 3, second_high = 0x9F;
  } else if (lead == 0xF0) {
    length = 4, second_low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4, second_high = 0x8F;
  } else {
    // A continuation byte, 0xC0, 0xC1 or anything above 0xF4 cannot start a sequence.
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end on a sequence cut
  // short.
  if (bytes.size() - i < length) return 0;
  const uint8_t second = static_cast<uint8_t>(bytes[i + 1]);
  if (second < second_low || second > second_high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!is_continuation(static_cast<uint8_t>(bytes[i + k]))) return 0;
  }
  return length;
}

void append_xml_text(std::string_view bytes, STRING& out) {
  for_each_shown_character(
      bytes,
      [&out](char c) {
        if (c == '&') {
          out.append("&amp;");
        } else if (c == '<') {
          out.append("&lt;");
        } else if (c == '>') {
          out.append("&gt;");
        } else {
          out.push_back(c);
        }
      },
      [&out](std::string_view utf8) { out.append(utf8); });
}

}  // namespace protodiag
