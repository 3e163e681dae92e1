/*
 * Validates an SVG document in two passes and optionally counts its markup. The first pass checks
 * that the bytes are permitted UTF-8; the second moves one cursor over the text, handing over to
 * tag or text handling at each "<". A stack of open element names enforces nesting, and the first
 * error recorded stops the parse and becomes the result. The self test at the end runs the same
 * entry point on documents with known answers.
 */
#include "testing/xml_check.h"

#include <cstdint>
#include <set>
#include <vector>

namespace protodiag {
namespace {

// Compared byte for byte, final newline included, so single quotes or another spelling of the
// encoding are rejected.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

bool forbidden_control(unsigned char b) {
  return b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F);
}

bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Length of the allowed character that starts at i, 0 when the bytes there are
// not one (invalid UTF-8, a forbidden control byte, U+FFFE or U+FFFF).
size_t character_length(std::string_view s, size_t i) {
  // Past the end this gives -1, which lies in no range below, so a sequence cut off by the end of
  // the document yields 0: a final C3 finds no continuation byte.
  auto at = [&](size_t k) -> int { return k < s.size() ? static_cast<unsigned char>(s[k]) : -1; };
  auto in = [&](size_t k, int lo, int hi) { return at(k) >= lo && at(k) <= hi; };
  auto cont = [&](size_t k) { return in(k, 0x80, 0xBF); };
  int b = at(i);
  if (b < 0x80) return forbidden_control(static_cast<unsigned char>(b)) ? 0 : 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
  // E0 needs a second byte from A0 up, since lower ones would encode values that fit in two bytes.
  // The narrowed ranges below work alike: ED stops at 9F to keep out surrogates (ED A0 80 would be
  // U+D800), F0 starts at 90 against overlong forms, and F4 stops at 8F, the end of Unicode at
  // U+10FFFF.
  if (b == 0xE0) return in(i + 1, 0xA0, 0xBF) && cont(i + 2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    // EF BF BE and EF BF BF are U+FFFE and U+FFFF.
    if (b == 0xEF && at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) return 0;
    return 3;
  }
  if (b == 0xED) return in(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
  if (b == 0xF0) return in(i + 1, 0x90, 0xBF) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  if (b == 0xF4) return in(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
  return 0;
}

// The counterpart of character_length for numeric references: both must permit the same
// characters, or a reference could bring in one that is refused as raw bytes.
bool allowed_code_point(uint32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// Good for one run over one document. Tag names are kept as views into doc_, so the document's
// bytes must outlive the run.
class Checker {
 public:
  Checker(std::string_view doc, XmlCounts* counts) : doc_(doc), counts_(counts) {}

  std::string run() {
    // Once this pass succeeds, the parser can step byte by byte: its delimiters are all ASCII and
    // cannot occur inside a multi-byte character.
    for (size_t i = 0; i < doc_.size();) {
      size_t n = character_length(doc_, i);
      if (n == 0) return failure(i, "byte that is not an allowed UTF-8 character");
      i += n;
    }
    if (doc_.substr(0, kDeclaration.size()) != kDeclaration) {
      return failure(0, "missing XML declaration");
    }
    pos_ = kDeclaration.size();
    // Ends because each handler either moves pos_ forward or records an error.
    while (error_.empty() && pos_ < doc_.size()) {
      if (doc_[pos_] == '<') {
        markup();
      } else {
        character_data();
      }
    }
    if (!error_.empty()) return error_;
    if (!root_seen_) return failure(pos_, "no root element");
    if (!open_.empty()) {
      return failure(pos_, "element <" + std::string(open_.back()) + "> not closed");
    }
    return "";
  }

 private:
  // Keeps the first error, so a later call cannot hide the cause. The result is not empty, which
  // lets attribute() write failure(...).empty() for false.
  std::string failure(size_t at, const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at);
    return error_;
  }

  bool looking_at(std::string_view s) const { return doc_.substr(pos_, s.size()) == s; }

  void skip_spaces() {
    while (pos_ < doc_.size() && xml_space(doc_[pos_])) ++pos_;
  }

  // Returns an empty name only together with an error, so callers test error_ rather than the
  // name.
  std::string_view name() {
    size_t start = pos_;
    if (pos_ >= doc_.size() || !name_start(doc_[pos_])) {
      failure(pos_, "expected a name");
      return {};
    }
    while (pos_ < doc_.size() && name_char(doc_[pos_])) ++pos_;
    return doc_.substr(start, pos_ - start);
  }

  // At "&": a predefined entity or a character reference of an allowed character.
  void reference() {
    size_t start = pos_;
    // The search runs over the whole rest of the document, even past a closing quote or a tag.
    // What it picks up on the way makes the body match no entity or number, so a bare "&" still
    // fails.
    size_t semicolon = doc_.find(';', pos_);
    if (semicolon == std::string_view::npos) {
      failure(start, "unterminated reference");
      return;
    }
    std::string_view body = doc_.substr(pos_ + 1, semicolon - pos_ - 1);
    pos_ = semicolon + 1;
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return;
    if (body.size() < 2 || body[0] != '#') {
      failure(start, "unknown entity");
      return;
    }
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits are at most FFFFFFFF in hexadecimal, which still fits in value, so the sum
    // below cannot overflow. "&#x;" arrives here with no digits.
    if (digits.empty() || digits.size() > 8) {
      failure(start, "bad character reference");
      return;
    }
    uint32_t value = 0;
    for (char c : digits) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) {
        failure(start, "bad character reference");
        return;
      }
      // For "&#x41;" this gives 4, then 4 * 16 + 1 = 65.
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    if (!allowed_code_point(value)) failure(start, "reference to a forbidden character");
  }

  void character_data() {
    while (error_.empty() && pos_ < doc_.size() && doc_[pos_] != '<') {
      char c = doc_[pos_];
      // Tested first, so outside the root even a valid reference is refused; only blanks may stand
      // there.
      if (open_.empty() && !xml_space(c)) {
        failure(pos_, "text outside the root element");
      } else if (c == '>') {
        failure(pos_, "raw '>' in text");
      } else if (c == '&') {
        reference();
      } else {
        ++pos_;
      }
    }
  }

  void markup() {
    if (looking_at("</")) {
      end_tag();
    } else if (looking_at("<!") || looking_at("<?")) {
      failure(pos_, "unexpected markup declaration");
    } else {
      start_tag();
    }
  }

  void end_tag() {
    size_t start = pos_;
    pos_ += 2;
    std::string_view tag = name();
    if (!error_.empty()) return;
    skip_spaces();
    if (!looking_at(">")) {
      failure(pos_, "expected '>' after end tag name");
      return;
    }
    ++pos_;
    // The empty test must come first, since back() on an empty stack is undefined.
    if (open_.empty() || open_.back() != tag) {
      failure(start, "end tag </" + std::string(tag) + "> does not match");
      return;
    }
    open_.pop_back();
  }

  void start_tag() {
    size_t start = pos_;
    ++pos_;
    std::string_view tag = name();
    if (!error_.empty()) return;
    // An empty stack means top level: either no root yet, or the root has already closed.
    if (open_.empty()) {
      if (root_seen_) {
        failure(start, "second root element");
        return;
      }
      if (tag != "svg") {
        failure(start, "root element is not <svg>");
        return;
      }
      root_seen_ = true;
    }
    if (counts_ != nullptr) ++counts_->elements[std::string(tag)];
    // The root keeps index 0, because the stack is still empty when it gets here; later tags add
    // one each, nested "svg" included. In <svg><b/><c/></svg>, b is 1 and c is 2. It has to
    // precede the attributes, which store the index.
    if (root_seen_ && !(open_.empty() && tag == "svg")) ++element_index_;
    std::set<std::string_view> seen;
    for (;;) {
      size_t before = pos_;
      skip_spaces();
      if (looking_at("/>")) {
        // Not pushed on open_, so no end tag is expected.
        pos_ += 2;
        return;
      }
      if (looking_at(">")) {
        ++pos_;
        open_.push_back(tag);
        return;
      }
      // A blank is required before an attribute but not before ">" or "/>": x="1"y="2" fails at
      // the y.
      if (pos_ == before) {
        failure(pos_, "expected a space before an attribute");
        return;
      }
      if (!attribute(tag, &seen)) return;
    }
  }

  // Returns false exactly when an error is recorded, which ends the loop in start_tag.
  bool attribute(std::string_view tag, std::set<std::string_view>* seen) {
    size_t start = pos_;
    std::string_view attribute_name = name();
    if (!error_.empty()) return false;
    if (!seen->insert(attribute_name).second) {
      failure(start, "attribute " + std::string(attribute_name) + " twice");
      return false;
    }
    // Counted before the value is checked, so the counts of a rejected document are partial.
    if (counts_ != nullptr) ++counts_->attributes[std::string(attribute_name)];
    skip_spaces();
    if (!looking_at("=")) return failure(pos_, "expected '='").empty();
    ++pos_;
    skip_spaces();
    if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) {
      return failure(pos_, "expected a quoted value").empty();
    }
    // Either quote may open the value, and the other kind may then appear inside it.
    char quote = doc_[pos_++];
    const size_t value_start = pos_;
    while (error_.empty() && pos_ < doc_.size() && doc_[pos_] != quote) {
      if (doc_[pos_] == '<') return failure(pos_, "'<' in attribute value").empty();
      if (doc_[pos_] == '&') {
        reference();
      } else {
        ++pos_;
      }
    }
    if (!error_.empty()) return false;
    if (pos_ >= doc_.size()) return failure(start, "unterminated attribute value").empty();
    if (counts_ != nullptr && counts_->keep_values) {
      counts_->values.push_back({element_index_, std::string(tag), std::string(attribute_name),
                                 std::string(doc_.substr(value_start, pos_ - value_start))});
    }
    ++pos_;
    return true;
  }

  std::string_view doc_;
  XmlCounts* counts_;
  size_t pos_ = 0;
  size_t element_index_ = 0;
  // Names of the elements still open, innermost last.
  std::vector<std::string_view> open_;
  bool root_seen_ = false;
  std::string error_;
};

}  // namespace

// Counts are added to what the caller passes in, not reset, so reusing one object sums over
// documents.
std::string check_xml_document(std::string_view document, XmlCounts* counts) {
  return Checker(document, counts).run();
}

std::string self_test_xml_checker() {
  // Leaves svg and g open; tail closes both. The cases can thus put a fragment between them, or
  // drop one half to break the nesting.
  const std::string head =
      std::string(kDeclaration) + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\"> <g>\n";
  const std::string tail = "</g> </svg>\n";
  auto text = [&](const std::string& content) {
    return head + "<text x=\"1\" y=\"2\">" + content + "</text>\n" + tail;
  };
  const struct {
    std::string document;
    bool good;
  } cases[] = {
      {head + tail, true},
      {text("+a:INTEGER &amp; &lt;b&gt; \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \t"), true},
      {text("&#233;&#x41;&quot;&apos;\"'"), true},
      {head + "<rect width=\"7\" height=\"12\"/>\n" + tail, true},
      {head.substr(kDeclaration.size()) + tail, false},
      {head, false},
      {head + "</svg>", false},
      {head + "</g> </svg>\n<svg></svg>", false},
      {head + tail + "x", false},
      {std::string(kDeclaration) + "<g></g>", false},
      {text("a<b"), false},
      {text("a>b"), false},
      {text("a&b"), false},
      {text("&foo;"), false},
      {text("&#0;"), false},
      {text("&#xFFFE;"), false},
      {text("\xe9"), false},
      {text("\x01"), false},
      {text("\x0b"), false},
      {text("\x1f"), false},
      {text(std::string(1, '\0')), false},
      {text("\xef\xbf\xbe"), false},
      {text("\xef\xbf\xbf"), false},
      {text("\xed\xa0\x80"), false},
      {text("\xc0\x80"), false},
      {text("\xe0\x80\x80"), false},
      {text("\xf4\x90\x80\x80"), false},
      {text("\xf5\x80\x80\x80"), false},
      {head + tail + "\xc3", false},
      {head + "<rect x=\"1\" x=\"2\"/>\n" + tail, false},
      {head + "<rect x=\"<\"/>\n" + tail, false},
      {head + "<rect x=\"1\"y=\"2\"/>\n" + tail, false},
      {head + "<rect x=1/>\n" + tail, false},
      {head + "<!-- c -->" + tail, false},
  };
  for (const auto& c : cases) {
    bool good = check_xml_document(c.document).empty();
    if (good != c.good) {
      return std::string(good ? "accepted" : "rejected") + " the document: " + c.document;
    }
  }
  XmlCounts counts;
  // The text contains something that looks like an attribute, to prove that only markup is
  // counted; x occurs in two tags.
  const std::string counted =
      head + "<rect x=\"1\"/>\n" + "<text x=\"1\"> marker-end=\"u\" </text>\n" + tail;
  if (!check_xml_document(counted, &counts).empty()) return "rejected the counted document";
  // operator[] yields 0 for a name that was not counted, so a missing element fails the comparison
  // too.
  if (counts.elements["rect"] != 1 || counts.elements["text"] != 1 || counts.elements["svg"] != 1 ||
      counts.attributes["x"] != 2 || counts.attributes.count("marker-end") != 0) {
    return "miscounted the elements or attributes";
  }
  return "";
}

}  // namespace protodiag
