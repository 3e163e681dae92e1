/*
 * Parses JSON text into a flat vector of nodes and writes such a document back without white space
 * between tokens. Nodes refer to their children by index, and the root is node 0 because a
 * container is added before anything inside it. Both directions keep their own stack of open
 * containers instead of recursing, so deep nesting uses heap memory rather than call stack.
 * Parsing stops at the first error, which fail records with its position; the nodes read until
 * then stay in the document.
 */
#include "testing/json_value.h"

#include <cstdint>

namespace protodiag {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point that is not a surrogate; unicode_escape sees to that. U+00E9 gives C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void append_utf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The length of the well-formed UTF-8 sequence (shortest form, no
// surrogate, at most U+10FFFF) at the start of bytes, or 0.
size_t utf8_length(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // bytes must not be empty; string calls this only while pos_ is before the end.
  const unsigned char lead = byte(0);
  size_t length = 0;
  // The second byte's range is narrowed below for four leads: E0 and F0 to refuse overlong forms,
  // ED to refuse surrogates, F4 to refuse code points past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Serves for one text: pos_, the next unread byte, is not reset by run. The bool helpers return
// false only after recording an error through fail. The text and the document belong to the caller
// and must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, JsonDocument* document) : text_(text), doc_(*document) {}

  // Alternates between value, which reads a value and opens the containers that begin there, and
  // the inner loop, which handles what follows it. For [1,[]], value opens the outer array and
  // reads 1, the comma leads back to value, which closes the empty array at once, and the last
  // bracket pops the outer array.
  JsonError run() {
    doc_.nodes.clear();
    skip_space();
    // One frame per open array or object: its node.
    std::vector<size_t> open;
    for (;;) {
      if (!value(open)) return error_;
      // After a value: close what ends here, or go on to the next member.
      for (;;) {
        skip_space();
        if (open.empty()) {
          if (pos_ != text_.size()) return fail("text after the value");
          return error_;
        }
        const bool in_object = doc_.nodes[open.back()].kind == JsonKind::kObject;
        const char closer = in_object ? '}' : ']';
        if (at(closer)) {
          ++pos_;
          open.pop_back();
          // The closed container is itself a finished value, so what follows it is checked against
          // its parent.
          continue;
        }
        if (!at(',')) return fail(in_object ? "expected ',' or '}'" : "expected ',' or ']'");
        ++pos_;
        skip_space();
        // A trailing comma is an error either way: in {"a":1,} member_key finds no key, and in
        // [1,] the next call of value finds no value.
        if (in_object && !member_key(open.back())) return error_;
        break;
      }
    }
  }

 private:
  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  // The returned ok is false, so a bool helper can record the error and report failure in one
  // return statement.
  JsonError fail(const char* what) {
    error_ = {false, pos_, what};
    return error_;
  }

  // A new node, attached to the innermost open container (whose key, for an
  // object, is already in place).
  size_t add_node(JsonKind kind, const std::vector<size_t>& open) {
    doc_.nodes.push_back({});
    // Callers get an index, not a reference, because adding later nodes may move the vector's
    // elements.
    const size_t index = doc_.nodes.size() - 1;
    doc_.nodes[index].kind = kind;
    if (!open.empty()) doc_.nodes[open.back()].children.push_back(index);
    return index;
  }

  // A key, its ':' and the white space after it; the key goes to the object.
  bool member_key(size_t object) {
    if (!at('"')) return fail("expected a string key").ok;
    std::string key;
    if (!string(&key)) return false;
    // Stored before the value's node is added, so keys[i] belongs to children[i], as dump_json
    // relies on. Duplicate keys are all kept, in source order.
    doc_.nodes[object].keys.push_back(std::move(key));
    skip_space();
    if (!at(':')) return fail("expected ':'").ok;
    ++pos_;
    skip_space();
    return true;
  }

  // One value at pos_. Arrays and objects are opened (pushed on open, with
  // the first member's key read) down to the first value that is not one,
  // which is then read; an empty one is closed at once and is the value.
  bool value(std::vector<size_t>& open) {
    while (at('[') || at('{')) {
      const bool object = at('{');
      const size_t node = add_node(object ? JsonKind::kObject : JsonKind::kArray, open);
      ++pos_;
      skip_space();
      if (at(object ? '}' : ']')) {
        ++pos_;
        return true;
      }
      open.push_back(node);
      if (object && !member_key(node)) return false;
    }
    return scalar(open);
  }

  bool scalar(const std::vector<size_t>& open) {
    if (pos_ == text_.size()) return fail("expected a value").ok;
    const char c = text_[pos_];
    if (c == '"') {
      std::string bytes;
      if (!string(&bytes)) return false;
      doc_.nodes[add_node(JsonKind::kString, open)].text = std::move(bytes);
      return true;
    }
    if (c == '-' || is_digit(c)) return number(open);
    for (const char* word : {"true", "false", "null"}) {
      const std::string_view w(word);
      // Only the prefix is compared: in "truex" the word is accepted here, and run then refuses
      // the x.
      if (text_.substr(pos_, w.size()) != w) continue;
      const JsonKind kind = w == "null" ? JsonKind::kNull : JsonKind::kBool;
      const size_t node = add_node(kind, open);
      if (kind == JsonKind::kBool) doc_.nodes[node].text = w;
      pos_ += w.size();
      return true;
    }
    return fail("expected a value").ok;
  }

  bool digits() {
    if (pos_ == text_.size() || !is_digit(text_[pos_])) return fail("expected a digit").ok;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    return true;
  }

  bool number(const std::vector<size_t>& open) {
    const size_t start = pos_;
    if (at('-')) ++pos_;
    // A leading zero must stand alone: 0.5 goes on to the fraction, while 01 is refused.
    if (at('0')) {
      ++pos_;
      if (pos_ < text_.size() && is_digit(text_[pos_])) return fail("leading zero").ok;
    } else if (!digits()) {
      return false;
    }
    if (at('.')) {
      ++pos_;
      if (!digits()) return false;
    }
    if (at('e') || at('E')) {
      ++pos_;
      if (at('+') || at('-')) ++pos_;
      if (!digits()) return false;
    }
    // The source spelling is kept, so 1.0 and 1e2 come back unchanged from dump_json.
    doc_.nodes[add_node(JsonKind::kNumber, open)].text = text_.substr(start, pos_ - start);
    return true;
  }

  // Four hex digits after "\u" at pos_.
  bool hex4(uint32_t* code) {
    // Checked once here so that the loop can index freely. pos_ moves only after all four digits
    // are good, so errors point at the first digit.
    if (text_.size() - pos_ < 4) return fail("short \\u escape").ok;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int h = hex_value(text_[pos_ + i]);
      if (h < 0) return fail("bad \\u escape").ok;
      v = v * 16 + static_cast<uint32_t>(h);
    }
    pos_ += 4;
    *code = v;
    return true;
  }

  // A \u escape (pos_ after the "u"), with its low half when it is a high
  // surrogate.
  bool unicode_escape(std::string* out) {
    // Two back from pos_ is the backslash, where the surrogate errors are reported.
    const size_t escape_start = pos_ - 2;
    uint32_t code = 0;
    if (!hex4(&code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) {
      pos_ = escape_start;
      return fail("lone low surrogate").ok;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (text_.substr(pos_, 2) != "\\u") {
        pos_ = escape_start;
        return fail("lone high surrogate").ok;
      }
      pos_ += 2;
      uint32_t low = 0;
      if (!hex4(&low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) {
        pos_ = escape_start;
        return fail("lone high surrogate").ok;
      }
      // Each half gives ten bits. For D83D DE00: 0x3D << 10 is 0xF400, the low half adds 0x200,
      // and the sum with 0x10000 is U+1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(code, *out);
    return true;
  }

  bool escape(std::string* out) {
    ++pos_;  // the backslash
    if (pos_ == text_.size()) return fail("unterminated string").ok;
    const char c = text_[pos_++];
    switch (c) {
      case '"':
        out->push_back('"');
        return true;
      case '\\':
        out->push_back('\\');
        return true;
      case '/':
        out->push_back('/');
        return true;
      case 'b':
        out->push_back('\b');
        return true;
      case 'f':
        out->push_back('\f');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        // Steps back so that the error points at the unknown character itself.
        --pos_;
        return fail("bad escape").ok;
    }
  }

  // A string at pos_ (its opening quote); pos_ ends after the closing one.
  bool string(std::string* out) {
    ++pos_;
    for (;;) {
      if (pos_ == text_.size()) return fail("unterminated string").ok;
      // Unsigned, or bytes of 0x80 and more could be negative and be refused as control
      // characters.
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20) {
        return fail("control character in a string").ok;
      } else if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        ++pos_;
      } else {
        const size_t length = utf8_length(text_.substr(pos_));
        if (length == 0) return fail("invalid UTF-8").ok;
        out->append(text_.substr(pos_, length));
        pos_ += length;
      }
    }
  }

  std::string_view text_;
  JsonDocument& doc_;
  size_t pos_ = 0;
  JsonError error_;
};

void dump_string(std::string_view bytes, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

JsonError parse_json(std::string_view text, JsonDocument* document) {
  return Parser(text, document).run();
}

// Starts at node 0 and gives an empty string for a document without nodes. A scalar is written at
// once; a container writes its opening bracket and pushes a frame. The inner loop then picks the
// next child of the innermost frame, or closes finished containers until one has a child left.
std::string dump_json(const JsonDocument& document) {
  std::string out;
  if (document.nodes.empty()) return out;
  // A frame per container being written: its node and the next child.
  struct Frame {
    size_t node;
    size_t next;
  };
  std::vector<Frame> stack;
  size_t current = 0;
  for (;;) {
    const JsonNode& node = document.nodes[current];
    switch (node.kind) {
      case JsonKind::kNull:
        out.append("null");
        break;
      case JsonKind::kBool:
      case JsonKind::kNumber:
        out.append(node.text);
        break;
      case JsonKind::kString:
        dump_string(node.text, out);
        break;
      case JsonKind::kArray:
      case JsonKind::kObject:
        out.push_back(node.kind == JsonKind::kArray ? '[' : '{');
        stack.push_back({current, 0});
        break;
    }
    // The next value to write, closing the containers that are done.
    for (;;) {
      if (stack.empty()) return out;
      Frame& top = stack.back();
      const JsonNode& container = document.nodes[top.node];
      if (top.next == container.children.size()) {
        out.push_back(container.kind == JsonKind::kArray ? ']' : '}');
        stack.pop_back();
        continue;
      }
      if (top.next > 0) out.push_back(',');
      if (container.kind == JsonKind::kObject) {
        dump_string(container.keys[top.next], out);
        out.push_back(':');
      }
      // next moves on before the child is written, so the frame already points at the following
      // sibling when control returns to it.
      current = container.children[top.next++];
      break;
    }
  }
}

}  // namespace protodiag
