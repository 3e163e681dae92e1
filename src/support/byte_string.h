// Byte strings. A STRING is a sequence of bytes (Latin-1 text as read, no
// locale). The parser's rules count positions from 1 and search "from a
// position", so the helpers here speak 1-based positions, with 0 meaning
// "not found".
#ifndef PROTODIAG_SUPPORT_BYTE_STRING_H_
#define PROTODIAG_SUPPORT_BYTE_STRING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace protodiag {

using STRING = std::string;

// Lowest 1-based position q >= from (from < 1 counts as 1) at which the whole
// pattern occurs in text; 0 when there is none. An empty pattern is found at
// `from` when from <= size + 1.
size_t search_from(std::string_view text, std::string_view pattern, size_t from);

// search_from for one pattern in one text asked from positions that never
// decrease, as a pass over the text asks. An answer stays valid until the
// position passes it, and "none" stays valid for good, so however many
// positions are asked the text is searched once over.
class ForwardSearch {
 public:
  ForwardSearch(std::string_view text, std::string_view pattern) : text_(text), pattern_(pattern) {}

  // search_from(text, pattern, position). A position below the one of an
  // earlier call may get a later occurrence than search_from would give.
  size_t from(size_t position);

 private:
  std::string_view text_;
  std::string_view pattern_;
  bool searched_ = false;
  size_t found_ = 0;
};

// Bytes 'a'..'z' become 'A'..'Z' (and the reverse); no other byte changes.
void to_upper_ascii(std::string& s);
void to_lower_ascii(std::string& s);

// Removes every occurrence of byte c, in place.
void remove_byte(std::string& s, char c);

}  // namespace protodiag

#endif  // PROTODIAG_SUPPORT_BYTE_STRING_H_
