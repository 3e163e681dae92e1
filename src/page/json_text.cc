#include "page/json_text.h"

#include "output/xml_text.h"

namespace protodiag {

void append_json_text(std::string_view bytes, STRING& out) {
  for_each_shown_character(
      bytes,
      [&out](char c) {
        switch (c) {
          case '"':
            out.append("\\\"");
            break;
          case '\\':
            out.append("\\\\");
            break;
          case '\t':
            out.append("\\t");
            break;
          case '\n':
            out.append("\\n");
            break;
          case '\r':
            out.append("\\r");
            break;
          case '<':
            out.append("\\u003c");
            break;
          case '>':
            out.append("\\u003e");
            break;
          case '&':
            out.append("\\u0026");
            break;
          default:
            out.push_back(c);
        }
      },
      [&out](std::string_view utf8) {
        // Line and paragraph separators end a line of script in older
        // engines; written escaped, the text is the same once parsed.
        if (utf8 == "\xE2\x80\xA8") {
          out.append("\\u2028");
        } else if (utf8 == "\xE2\x80\xA9") {
          out.append("\\u2029");
        } else {
          out.append(utf8);
        }
      });
}

}  // namespace protodiag
