/*
 * Trims spaces in place and walks text line by line through two offsets, without copying.
 */
#include "output/text_lines.h"

namespace protodiag {

void trim_spaces(STRING& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  text.resize(end);
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text.erase(0, start);
}

bool TextLines::next(std::string_view* line) {
  // For "\na\n" the search from 1 finds 2, giving "\na".
  const size_t end = text_.find('\n', search_);
  if (end == std::string_view::npos) return false;
  *line = text_.substr(start_, end - start_);
  start_ = search_ = end + 1;
  return true;
}

}  // namespace protodiag
