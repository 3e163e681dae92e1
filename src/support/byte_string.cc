#include "support/byte_string.h"

#include <algorithm>

namespace protodiag {

size_t search_from(std::string_view text, std::string_view pattern, size_t from) {
  if (from < 1) from = 1;
  if (from > text.size() + 1) return 0;
  size_t at = text.find(pattern, from - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t ForwardSearch::from(size_t position) {
  if (searched_ && (found_ == 0 || found_ >= position)) return found_;
  found_ = search_from(text_, pattern_, position);
  searched_ = true;
  return found_;
}

// Without a branch or a conditional store, so that the compiler turns the
// loop into vector code: every source byte goes through here.
void to_upper_ascii(std::string& s) {
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(u - (static_cast<unsigned char>(u - 'a') < 26 ? 32 : 0));
  }
}

void to_lower_ascii(std::string& s) {
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(u + (static_cast<unsigned char>(u - 'A') < 26 ? 32 : 0));
  }
}

void remove_byte(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

}  // namespace protodiag
