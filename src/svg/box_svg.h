// Box rendering: the frame of a prototype's box, its two separator lines and
// one text element per line of its three compartments (name, attributes,
// methods).
#ifndef PROTODIAG_SVG_BOX_SVG_H_
#define PROTODIAG_SVG_BOX_SVG_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout/box.h"
#include "output/text_lines.h"
#include "support/byte_string.h"

namespace protodiag {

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
