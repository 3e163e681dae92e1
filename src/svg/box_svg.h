// Box rendering: the frame of a prototype's box, its two separator lines and
// one text element per line of its three compartments (name, attributes,
// methods).
#ifndef PROTODIAG_SVG_BOX_SVG_H_
#define PROTODIAG_SVG_BOX_SVG_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout/box.h"
#include "support/byte_string.h"

namespace protodiag {

// Removes the spaces (only ' ') at both ends of text, in place.
void trim_spaces(STRING& text);

// The lines of a compartment's text as the box draws them, one a call to
// next: each ended by "\n" (not part of the line), the search for the first
// end starting at the second byte, so a leading "\n" belongs to the first
// line; bytes after the last "\n" make no line. The text must outlive it.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line into *line; false when there is none.
  bool next(std::string_view* line);

 private:
  std::string_view text_;
  size_t start_ = 0;
  size_t search_ = 1;  // a "\n" in the first byte does not end the first line
};

// Removes the spaces at both ends of text (in place), then appends one text
// element per line ended by "\n": baselines y, y + 12, ... The search for the
// first line end starts at the second byte, so a leading "\n" belongs to the
// first line; bytes after the last "\n" give no element. The line bytes are
// written as XML character data (see append_xml_text); x, y and the line
// count still count source bytes.
void append_text(STRING& text, int64_t x, int64_t y, int64_t font_size, STRING& out);
STRING get_text(STRING& text, int64_t x, int64_t y, int64_t font_size);

// Appends the box: frame, separator under the name, name, attribute lines,
// separator under the attributes, method lines. Precondition: box.fichier is
// set. get_text trims the attribute and method texts of box.fichier in place
// (a no-op for texts built by the layout, which start with a visibility
// character and end with "\n").
void append_rectangle(FORME_RECTANGLE& box, STRING& out);
STRING get_rectangle(FORME_RECTANGLE& box);

}  // namespace protodiag

#endif  // PROTODIAG_SVG_BOX_SVG_H_
