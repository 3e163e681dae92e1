// Character data for the document's text elements. The sources are read as
// bytes (mostly Latin-1, sometimes UTF-8) while the document declares UTF-8,
// so every text line goes through here to stay well-formed XML.
#ifndef PROTODIAG_SVG_XML_TEXT_H_
#define PROTODIAG_SVG_XML_TEXT_H_

#include <string_view>

#include "support/byte_string.h"

namespace protodiag {

// Appends bytes as XML character data in UTF-8:
// - "&", "<", ">" become "&amp;", "&lt;", "&gt;";
// - a well-formed UTF-8 sequence (shortest form, no surrogate, at most
//   U+10FFFF) is copied, except U+FFFE and U+FFFF, which become U+FFFD;
// - any other byte of 0x80 or more is read as Latin-1 and written as UTF-8;
// - control bytes that XML 1.0 forbids become U+FFFD; tab, line feed and
//   carriage return stay.
void append_xml_text(std::string_view bytes, STRING& out);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_XML_TEXT_H_
