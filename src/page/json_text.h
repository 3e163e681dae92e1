// Source bytes as the content of a JSON string (without the quotes) that
// can stand inside an HTML script element. The characters are those the SVG
// shows (see append_xml_text); only the escaping differs.
#ifndef PROTODIAG_PAGE_JSON_TEXT_H_
#define PROTODIAG_PAGE_JSON_TEXT_H_

#include <string_view>

#include "support/byte_string.h"

namespace protodiag {

// Appends bytes as JSON string content in UTF-8:
// - the characters are those of append_xml_text: well-formed UTF-8 stays
//   (U+FFFE and U+FFFF become U+FFFD), any other byte of 0x80 or more is
//   read as Latin-1, control bytes other than tab, line feed and carriage
//   return become U+FFFD;
// - '"' and '\' are escaped with a backslash, tab, line feed and carriage
//   return are written \t, \n, \r;
// - '<', '>', '&' are written \u003c, \u003e, \u0026, and U+2028, U+2029
//   \u2028, \u2029, so the text can neither close the element, open a
//   comment, nor end a line of script.
void append_json_text(std::string_view bytes, STRING& out);

}  // namespace protodiag

#endif  // PROTODIAG_PAGE_JSON_TEXT_H_
