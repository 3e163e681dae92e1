#include "svg/number_text.h"

#include <charconv>
#include <cmath>

namespace protodiag {

void append_in(int64_t value, STRING& out) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void append_in(double value, STRING& out) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  // The integer part is taken in double precision so that values beyond the
  // range of int64_t still print their digits; value - whole is then exact,
  // which keeps (value - whole) * 1000000 below 1000000.
  double whole = std::trunc(value);
  if (whole == 0) whole = 0;  // -0.0 (from -0.0 itself) prints as "0"
  char digits[400];
  auto result = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0);
  out.append(digits, result.ptr);
  out.push_back('.');

  const int64_t fraction = static_cast<int64_t>((value - whole) * 1000000.0);
  char fraction_digits[24];
  auto end = std::to_chars(fraction_digits, fraction_digits + sizeof fraction_digits, fraction).ptr;
  const size_t length = static_cast<size_t>(end - fraction_digits);
  if (length < 6) out.append(6 - length, '0');
  out.append(fraction_digits, end);
}

}  // namespace protodiag
