// Test-only: seeded random texts made of the parser's vocabulary (quotes,
// backslashes, apostrophes, comment marks, parentheses, "section" and section
// names, slot signs, delimiters, blanks, Latin-1 bytes), so that the fast
// passes and their obvious forms can be compared on texts that hit the odd
// corners of the rules far more often than real code does.
#ifndef PROTODIAG_TESTING_RANDOM_SOURCE_H_
#define PROTODIAG_TESTING_RANDOM_SOURCE_H_

#include <cstdint>
#include <random>
#include <string>

namespace protodiag {

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed) : engine_(seed) {}

  // A text of `tokens` pieces of the vocabulary. The mix changes with every
  // call (some texts are heavy in literals, some in parentheses, some in
  // slots), so that each kind of construct is met densely somewhere.
  std::string text(size_t tokens);

  // A number in 0..bound - 1.
  size_t below(size_t bound) { return static_cast<size_t>(engine_() % bound); }

 private:
  std::mt19937 engine_;
};

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_RANDOM_SOURCE_H_
