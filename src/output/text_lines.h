// The lines of a box's text as both writers show them: the text trimmed of
// spaces at both ends, then cut at each line feed.
#ifndef PROTODIAG_OUTPUT_TEXT_LINES_H_
#define PROTODIAG_OUTPUT_TEXT_LINES_H_

#include <cstddef>
#include <string_view>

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

}  // namespace protodiag

#endif  // PROTODIAG_OUTPUT_TEXT_LINES_H_
