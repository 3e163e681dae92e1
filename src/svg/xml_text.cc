#include "svg/xml_text.h"

#include <cstdint>

namespace protodiag {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_continuation(uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// Length of the well-formed UTF-8 sequence that starts at bytes[i], or 0 when
// bytes[i] does not start one. The second byte's range depends on the lead
// byte so that overlong forms, surrogates and code points past U+10FFFF are
// refused.
size_t utf8_sequence_length(std::string_view bytes, size_t i) {
  const uint8_t lead = static_cast<uint8_t>(bytes[i]);
  size_t length = 0;
  uint8_t second_low = 0x80, second_high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3, second_low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    length = 3;
  } else if (lead == 0xED) {
    length = 3, second_high = 0x9F;
  } else if (lead == 0xF0) {
    length = 4, second_low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4, second_high = 0x8F;
  } else {
    return 0;
  }
  // Refuses a sequence cut short by the end: E2 82 alone has 2 bytes left where 3 are needed.
  if (bytes.size() - i < length) return 0;
  const uint8_t second = static_cast<uint8_t>(bytes[i + 1]);
  if (second < second_low || second > second_high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (!is_continuation(static_cast<uint8_t>(bytes[i + k]))) return 0;
  }
  return length;
}

bool is_forbidden_control(uint8_t byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

}  // namespace

void append_xml_text(std::string_view bytes, STRING& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    if (byte < 0x80) {
      if (byte == '&') {
        out.append("&amp;");
      } else if (byte == '<') {
        out.append("&lt;");
      } else if (byte == '>') {
        out.append("&gt;");
      } else if (is_forbidden_control(byte)) {
        out.append(kReplacement);
      } else {
        out.push_back(static_cast<char>(byte));
      }
      ++i;
      continue;
    }
    const size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) {
      // A lone byte: its Latin-1 code point, U+0080 to U+00FF.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
      ++i;
      continue;
    }
    const std::string_view sequence = bytes.substr(i, length);
    if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
      out.append(kReplacement);  // U+FFFE and U+FFFF are not XML characters
    } else {
      out.append(sequence);
    }
    i += length;
  }
}

}  // namespace protodiag
