// Character data for the document's text elements. The sources are read as
// bytes (mostly Latin-1, sometimes UTF-8) while the document declares UTF-8,
// so every text line goes through here to stay well-formed XML.
#ifndef PROTODIAG_OUTPUT_XML_TEXT_H_
#define PROTODIAG_OUTPUT_XML_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/byte_string.h"

namespace protodiag {

// Appends bytes as XML character data in UTF-8: the characters of
// for_each_shown_character, with "&", "<", ">" written "&amp;", "&lt;",
// "&gt;".
void append_xml_text(std::string_view bytes, STRING& out);

// Length of the well-formed UTF-8 sequence (shortest form, no surrogate, at
// most U+10FFFF) that starts at bytes[i], or 0 when none does. Precondition:
// i < bytes.size().
size_t utf8_sequence_length(std::string_view bytes, size_t i);

// The characters the diagram shows for source bytes, in order. Calls
// ascii(byte) for a byte below 0x80 that stays itself (tab, line feed and
// carriage return among them), and other(utf8) with the UTF-8 bytes of every
// other character:
// - a well-formed UTF-8 sequence is itself, except U+FFFE and U+FFFF, which
//   become U+FFFD;
// - any other byte of 0x80 or more is read as Latin-1;
// - control bytes that XML 1.0 forbids become U+FFFD.
// The writers of the SVG and of the page share it, so both show the same
// characters and differ only in how they escape them.
template <typename Ascii, typename Other>
void for_each_shown_character(std::string_view bytes, Ascii&& ascii, Other&& other) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte < 0x80) {
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        other(kReplacement);
      } else {
        ascii(static_cast<char>(byte));
      }
      ++i;
      continue;
    }
    const size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      // A lone byte: its Latin-1 code point, U+0080 to U+00FF.
      const char latin1[2] = {static_cast<char>(0xC0 | (byte >> 6)),
                              static_cast<char>(0x80 | (byte & 0x3F))};
      other(std::string_view(latin1, 2));
      ++i;
      continue;
    }
    const std::string_view sequence = bytes.substr(i, length);
    if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
      other(kReplacement);  // U+FFFE and U+FFFF are not XML characters
    } else {
      other(sequence);
    }
    i += length;
  }
}

}  // namespace protodiag

#endif  // PROTODIAG_OUTPUT_XML_TEXT_H_
