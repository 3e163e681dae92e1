// Number text: every coordinate, size and font size of the document goes
// through these two routines, so that the bytes of the document do not depend
// on the C library's formatting or the locale.
#ifndef PROTODIAG_OUTPUT_NUMBER_TEXT_H_
#define PROTODIAG_OUTPUT_NUMBER_TEXT_H_

#include <cstdint>

#include "support/byte_string.h"

namespace protodiag {

// Appends the decimal digits of value: no leading zeros, "0" for zero, "-"
// before a negative value, no "+" and no fill.
void append_in(int64_t value, STRING& out);

// Appends value with exactly six decimals, truncated and never rounded:
// "-" and the absolute value when below zero, the integer part, ".", then the
// first six digits of the fraction. 105.99999999 gives "105.999999".
// Precondition: value is finite.
void append_in(double value, STRING& out);

// The number append_in(double) writes for value, in millionths: -2.5 gives
// -2500000, 105.99999999 gives 105999999. Precondition: |value| < 2^63 /
// 10^6 (about 9.2e12), which every coordinate of a diagram is.
int64_t truncated_millionths(double value);

}  // namespace protodiag

#endif  // PROTODIAG_OUTPUT_NUMBER_TEXT_H_
