/*
 * Brings an SVG document and a page's data block to the same kind of text list, so that two
 * drawings are compared by comparing strings. On the data side, split_page cuts the block out,
 * decode_page_data parses it, and a DataReader checks the top-level keys before members are read
 * by position; boxes, texts and arrow records are then replayed as drawing elements. On the SVG
 * side, a strict left-to-right reader accepts one exact spelling of each element. Coordinates stay
 * integers, in pixels or millionths, so equality is exact. After a reported problem the output may
 * be partly filled.
 */
#include "testing/page_check.h"

#include <cstdint>
#include <limits>
#include <set>

#include "page/page_assets.h"
#include "testing/json_value.h"

namespace protodiag {
namespace {

// Scale of the fixed-point reals: 1.5 is held as 1500000.
constexpr int64_t kMillion = 1000000;

// Compares with the ASCII range directly, so the locale plays no part and a byte of a multi-byte
// character is simply not a digit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "-?(0|[1-9][0-9]*)" that fits in 63 bits.
bool integer_of(std::string_view text, int64_t* value) {
  // "-0" is accepted and gives plain 0, so the sign is lost in *value; a caller that needs it, as
  // millionths_of does, must look at the text again.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  // The largest 18-digit number is below 2^63 (about 9.22e18), so the loop cannot overflow and the
  // result can be negated. An empty text and a lone "-" also end here, which makes digits[0] below
  // valid.
  if (digits.empty() || digits.size() > 18) return false;
  if (digits[0] == '0' && digits.size() > 1) return false;
  int64_t v = 0;
  for (const char c : digits) {
    if (!is_digit(c)) return false;
    v = v * 10 + (c - '0');
  }
  *value = negative ? -v : v;
  return true;
}

// An integer followed by "." and 1 to `max_places` digits, or (when
// `fraction_optional`) none: the value in millionths.
bool millionths_of(std::string_view text, size_t max_places, bool fraction_optional,
                   int64_t* value) {
  // Without a dot, find gives npos and substr(0, npos) is the whole text, so both forms read their
  // integer part the same way.
  const size_t dot = text.find('.');
  int64_t whole = 0;
  // The limit of 10^12 keeps whole * kMillion within 10^18, and the fraction adds less than 10^6,
  // so the sum below stays inside 63 bits.
  if (!integer_of(text.substr(0, dot), &whole) || whole > kMillion * kMillion ||
      whole < -kMillion * kMillion) {
    return false;
  }
  int64_t fraction = 0;
  if (dot == std::string_view::npos) {
    if (!fraction_optional) return false;
  } else {
    const std::string_view places = text.substr(dot + 1);
    if (places.empty() || places.size() > max_places) return false;
    // Each digit is worth a tenth of the one before: in ".25" the 2 adds 200000 and the 5 adds
    // 50000. The sixth digit has scale 1 and a seventh would have 0, so max_places must not exceed
    // 6.
    int64_t scale = kMillion;
    for (const char c : places) {
      if (!is_digit(c)) return false;
      scale /= 10;
      fraction += (c - '0') * scale;
    }
  }
  // The sign comes from the text, not from whole: "-0.5" has whole 0, and only the "-" makes the
  // result -500000.
  const bool negative = !text.empty() && text[0] == '-';
  *value = whole * kMillion + (negative ? -fraction : fraction);
  return true;
}

// Writes the one canonical form of a real: 44500000 becomes "44.500000" and -500000 becomes
// "-0.500000". Zero is not below 0, so it never gets a minus sign, whichever sign its source text
// had.
std::string millionths_text(int64_t value) {
  std::string out = value < 0 ? "-" : "";
  // Negating in unsigned arithmetic is defined for the lowest int64_t too, where -value would
  // overflow.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
  out += std::to_string(magnitude / kMillion);
  const std::string fraction = std::to_string(magnitude % kMillion);
  out += '.';
  // The remainder loses its leading zeros in to_string, so they are put back: 5 millionths give
  // "5" and five zeros before it. The remainder is below a million, so 6 - size never wraps.
  out.append(6 - fraction.size(), '0');
  out += fraction;
  return out;
}

// Both sides build their number lines here, so equal numbers give equal strings, with one space
// before each number.
std::string numbers_line(std::string_view kind, std::initializer_list<int64_t> numbers) {
  std::string line(kind);
  for (const int64_t n : numbers) {
    line += ' ';
    line += std::to_string(n);
  }
  return line;
}

// Takes its coordinates in millionths, unlike numbers_line, which callers give whole pixels.
std::string path_line(int64_t x, int64_t y, int64_t x2, int64_t y2) {
  return "path " + millionths_text(x) + " " + millionths_text(y) + " " + millionths_text(x2) + " " +
         millionths_text(y2);
}

// The bytes go last because they may hold spaces themselves; nothing after them has to be found
// again.
std::string text_line(int64_t x, int64_t y, int64_t size, std::string_view bytes) {
  std::string line = numbers_line("text", {x, y, size});
  line += ' ';
  line.append(bytes);
  return line;
}

// Used in messages alone; the comparisons work on the raw bytes.
std::string printable(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // The backslash is escaped as well, so a "\x" in a message is always an escape and not text
    // that looked like one.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      // The cast to unsigned char above matters here: a negative char would shift to a negative
      // index. The byte 0xC3 gives "\xc3".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

// ---- The data block ----

const char* const kDataKeys[] = {"format",     "title",   "width", "height", "boxes", "names",
                                 "attributes", "methods", "dirs",  "files",  "arrows"};
// Stride of the flat boxes list, whose numbers follow the order of Box's fields.
constexpr size_t kBoxNumbers = 6;

// Reads the parsed data block; each accessor records the first problem.
class DataReader {
 public:
  explicit DataReader(const JsonDocument& doc) : doc_(doc) {}

  const std::string& problem() const { return problem_; }
  // Keeps the earliest message, since later failures may only follow from it, and returns false so
  // that a caller can report and leave in one statement.
  bool fail(const std::string& what) {
    if (problem_.empty()) problem_ = what;
    return false;
  }

  // The member's node, by its position among kDataKeys.
  const JsonNode& member(size_t i) const { return doc_.child(doc_.root(), i); }
  const JsonNode& item(const JsonNode& list, size_t i) const { return doc_.child(list, i); }

  // Works on the number's text rather than a converted value, so 72.0 is refused although it
  // equals 72. A string holding digits is refused by its kind.
  bool integer(const JsonNode& node, const std::string& what, int64_t* value) {
    if (node.kind != JsonKind::kNumber || !integer_of(node.text, value)) {
      return fail(what + " is not an integer: " + printable(node.text));
    }
    return true;
  }
  bool text(const JsonNode& node, const std::string& what, std::string* value) {
    if (node.kind != JsonKind::kString) return fail(what + " is not a string");
    *value = node.text;
    return true;
  }
  // A list of `count` strings, or any count when count is SIZE_MAX.
  bool texts(size_t i, size_t count, std::vector<std::string>* values) {
    const JsonNode& list = member(i);
    const std::string name = kDataKeys[i];
    if (list.kind != JsonKind::kArray) return fail(name + " is not an array");
    // The parallel lists are joined by index: item k belongs to box k. A wrong length must fail
    // here, because decode_page_data later indexes these lists by box without a further check.
    if (count != SIZE_MAX && list.children.size() != count) {
      return fail(name + " holds " + std::to_string(list.children.size()) + " texts for " +
                  std::to_string(count) + " boxes");
    }
    // Sized before the loop, so each address handed to text() stays valid while the list is
    // filled.
    values->resize(list.children.size());
    for (size_t k = 0; k < list.children.size(); ++k) {
      if (!text(item(list, k), name + "[" + std::to_string(k) + "]", &(*values)[k])) return false;
    }
    return true;
  }
  // Unlike texts, it sets no length; read_boxes checks that the total is a multiple of six.
  bool integers(size_t i, std::vector<int64_t>* values) {
    const JsonNode& list = member(i);
    const std::string name = kDataKeys[i];
    if (list.kind != JsonKind::kArray) return fail(name + " is not an array");
    values->resize(list.children.size());
    for (size_t k = 0; k < list.children.size(); ++k) {
      if (!integer(item(list, k), name + "[" + std::to_string(k) + "]", &(*values)[k])) {
        return false;
      }
    }
    return true;
  }

 private:
  // Held by reference: the parsed document must outlive the reader and every node taken from it.
  const JsonDocument& doc_;
  std::string problem_;
};

// One box of the data block: corner x, y, size w, h, then two counts. a is the number of 12-pixel
// attribute lines by which the second separator and the method lines move down, and n is how many
// arrow records the box takes from the shared list.
struct Box {
  int64_t x, y, w, h, a, n;
};

// Must succeed before any member is read: member(i) goes by position alone, so it is this
// comparison of keys that makes position 4 mean "boxes".
bool check_top_level(const JsonDocument& doc, DataReader& r) {
  const JsonNode& root = doc.root();
  if (root.kind != JsonKind::kObject) return r.fail("the data block is not an object");
  const size_t expected = std::size(kDataKeys);
  const auto quoted = [](std::string_view key) {
    std::string q(1, '"');
    q += printable(key);
    q += '"';
    return q;
  };
  // Runs to the longer of the two lists, so a missing key and an extra one are both found. The
  // word none stands without quotes and so cannot equal a real key, which is always quoted.
  for (size_t i = 0; i < root.keys.size() || i < expected; ++i) {
    const std::string got = i < root.keys.size() ? quoted(root.keys[i]) : "none";
    const std::string want = i < expected ? quoted(kDataKeys[i]) : "none";
    if (got == want) continue;
    std::string what = "key " + std::to_string(i) + " is ";
    what += got;
    what += ", not ";
    what += want;
    return r.fail(what);
  }
  int64_t format = 0;
  if (!r.integer(r.member(0), "format", &format)) return false;
  if (format != 1) return r.fail("format is " + std::to_string(format) + ", not 1");
  return true;
}

// Member 4 is one flat list, so 12 numbers are two boxes and 11 are an error before any box is
// built.
bool read_boxes(DataReader& r, std::vector<Box>* boxes) {
  std::vector<int64_t> numbers;
  if (!r.integers(4, &numbers)) return false;
  if (numbers.size() % kBoxNumbers != 0) {
    return r.fail("boxes holds " + std::to_string(numbers.size()) + " numbers, not 6 a box");
  }
  for (size_t k = 0; k < numbers.size(); k += kBoxNumbers) {
    const Box b{numbers[k],     numbers[k + 1], numbers[k + 2],
                numbers[k + 3], numbers[k + 4], numbers[k + 5]};
    const std::string which = "box " + std::to_string(k / kBoxNumbers);
    // Width and height must be whole multiples of the character cell: 70 is 10 characters and 84
    // is 7 lines, while 71 is refused. Zero passes; the sign is tested separately because -7 % 7
    // is 0 too.
    if (b.w < 0 || b.w % 7 != 0) return r.fail(which + ": width not 7 pixels a character");
    if (b.h < 0 || b.h % 12 != 0) return r.fail(which + ": height not 12 pixels a line");
    // Both counts drive later steps: a is multiplied into positions and n bounds the loop over
    // arrow records.
    if (b.a < 0 || b.n < 0) return r.fail(which + ": negative count");
    boxes->push_back(b);
  }
  return true;
}

// Rebuilds one path a box from pairs in the files list, a directory index and a name. With dirs
// ["src"], the pair 0, "a.li" gives "src/a.li", and -1, "b.li" gives "b.li".
bool read_paths(DataReader& r, size_t count, std::vector<std::string>* paths) {
  std::vector<std::string> dirs;
  if (!r.texts(8, SIZE_MAX, &dirs)) return false;
  // A set drops duplicates, so a smaller size means that some directory is listed twice.
  if (std::set<std::string>(dirs.begin(), dirs.end()).size() != dirs.size()) {
    return r.fail("dirs holds a directory twice");
  }
  const JsonNode& files = r.member(9);
  if (files.kind != JsonKind::kArray) return r.fail("files is not an array");
  if (files.children.size() != 2 * count) return r.fail("files does not hold two items a box");
  std::vector<bool> used(dirs.size(), false);
  for (size_t i = 0; i < count; ++i) {
    const std::string which = "files of box " + std::to_string(i);
    int64_t d = 0;
    std::string name;
    if (!r.integer(r.item(files, 2 * i), which, &d)) return false;
    if (!r.text(r.item(files, 2 * i + 1), which, &name)) return false;
    // -1 marks a file without a directory and is the only negative value allowed. The check has to
    // precede dirs[d] and used[d] below.
    if (d < -1 || d >= static_cast<int64_t>(dirs.size())) {
      return r.fail(which + ": directory index out of range");
    }
    // A slash belongs in the directory part, so a path has one way of being split.
    if (name.find('/') != std::string::npos) return r.fail(which + ": name holds '/'");
    if (d == -1) {
      paths->push_back(name);
    } else {
      used[d] = true;
      paths->push_back(dirs[d] + "/" + name);
    }
  }
  // Together with the duplicate check this leaves dirs holding exactly the directories that boxes
  // refer to.
  for (size_t d = 0; d < dirs.size(); ++d) {
    if (!used[d]) return r.fail("dirs[" + std::to_string(d) + "] is no box's directory");
  }
  return true;
}

// A compartment's lines as text elements at x, y, y + 12, ...
void add_lines(std::string_view text, int64_t x, int64_t y, int64_t size,
               std::vector<std::string>& elements) {
  // An empty compartment draws nothing; without this return the loop would add one element with no
  // bytes.
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    // "a\nb" at y 50 gives "a" at 50 and "b" at 62. An empty line between two breaks still yields
    // an element and moves y on.
    const size_t end = text.find('\n', start);
    elements.push_back(text_line(x, y, size, text.substr(start, end - start)));
    if (end == std::string_view::npos) return;
    start = end + 1;
    y += 12;
  }
}

// v div 4, rounded down (an arithmetic shift): the stored numbers carry a
// count of copies in their two low bits.
int64_t floor_quarter(int64_t v) { return v >> 2; }

// The next arrow record from the arrows list at *at.
bool add_arrow(DataReader& r, const JsonNode& arrows, const std::vector<Box>& boxes,
               const Box& child, size_t* at, std::vector<std::string>& elements) {
  // Taken before *at moves, so every message names the place where the record starts.
  const std::string which = "arrow record at " + std::to_string(*at);
  const size_t size = arrows.children.size();
  int64_t p = 0, count = 0;
  // The parent and the point count must both be there before they are read. Comparing by addition
  // avoids an unsigned wrap when fewer than two values remain.
  if (*at + 2 > size) return r.fail(which + ": the list ends inside it");
  if (!r.integer(r.item(arrows, *at), which + " parent", &p)) return false;
  if (!r.integer(r.item(arrows, *at + 1), which + " point count", &count)) return false;
  *at += 2;
  if (p < 0 || p >= static_cast<int64_t>(boxes.size())) return r.fail(which + ": no such parent");
  // The count is 4 k + the start's copies; room for the k points and the
  // head's two numbers.
  const int64_t k = floor_quarter(count);
  // The order of the tests matters: a negative k must be caught before the cast, and fewer than
  // two remaining values before the subtraction, which would wrap. Dividing the room by 2 avoids
  // computing 2 * k, which a huge count could overflow. With 4 values left, k may be 1 but not 2.
  if (k < 0 || size - *at < 2 || static_cast<uint64_t>(k) > (size - *at - 2) / 2) {
    return r.fail(which + ": the list ends inside it");
  }
  // The route starts at the middle of the child's top edge, in whole pixels: x 10 and width 70
  // give 45, while an odd width rounds its half down.
  int64_t x = child.x + child.w / 2;
  int64_t y = child.y;
  // Each copy of a point is a zero-length line from it.
  auto copies = [&](int64_t n) {
    // x and y are captured by reference, so the lines land on the point reached at the time of the
    // call.
    for (int64_t c = 0; c < n; ++c) elements.push_back(numbers_line("line", {x, y, x, y}));
  };
  // What floor_quarter left over, 0 to 3: a count of 5 is one point and one copy of the start.
  copies(count - 4 * k);
  for (int64_t j = 0; j < k; ++j) {
    int64_t dx = 0, dy4 = 0;
    if (!r.integer(r.item(arrows, *at), which + " offset", &dx)) return false;
    if (!r.integer(r.item(arrows, *at + 1), which + " offset", &dy4)) return false;
    *at += 2;
    // Rounding down keeps the remainder in 0 to 3 for negative offsets too: -59 gives dy -15 and
    // one copy, where division toward zero would give -14 and a remainder of -3.
    const int64_t dy = floor_quarter(dy4);
    elements.push_back(numbers_line("line", {x, y, x + dx, y + dy}));
    x += dx;
    y += dy;
    copies(dy4 - 4 * dy);
  }
  int64_t hx = 0, hy = 0;
  // The x offset comes first, then y; unlike the route's offsets they may have a fraction. The
  // room for both was checked above.
  for (int64_t* h : {&hx, &hy}) {
    const JsonNode& node = r.item(arrows, (*at)++);
    if (node.kind != JsonKind::kNumber || !millionths_of(node.text, 6, true, h)) {
      return r.fail(which +
                    ": head offset not a decimal of six places at most: " + printable(node.text));
    }
  }
  const Box& parent = boxes[p];
  // The head's end is relative to the middle of the parent's bottom edge. Half the width is taken
  // in millionths, so a width of 7 gives 3.5 pixels here and not the 3 of the route's start.
  const int64_t tx = parent.x * kMillion + parent.w * (kMillion / 2);
  const int64_t ty = (parent.y + parent.h) * kMillion;
  elements.push_back(path_line(x * kMillion, y * kMillion, tx + hx, ty + hy));
  return true;
}

}  // namespace

std::string split_page(std::string_view page, std::string_view before, std::string_view after,
                       std::string_view* data) {
  // Ensures that start and end do not overlap in the page, and that the subtraction of lengths
  // below cannot wrap.
  if (page.size() < before.size() + after.size()) return "the page is shorter than its frame";
  if (page.substr(0, before.size()) != before) {
    // The parts are known to differ, so this scan meets a mismatch before it can run past either
    // text.
    size_t i = 0;
    while (page[i] == before[i]) ++i;
    return "the page differs from its fixed start at byte " + std::to_string(i);
  }
  if (page.substr(page.size() - after.size()) != after) {
    // Counts matching bytes backward from the end; the known difference stops it in the same way.
    size_t i = 0;
    while (page[page.size() - 1 - i] == after[after.size() - 1 - i]) ++i;
    return "the page differs from its fixed end at " + std::to_string(i) + " bytes from its end";
  }
  *data = page.substr(before.size(), page.size() - before.size() - after.size());
  return "";
}

std::string split_page(std::string_view page, std::string_view* data) {
  return split_page(page, kPageBeforeData, kPageAfterData, data);
}

// Scans the raw bytes without parsing, keeping just enough state to know whether it is inside a
// string.
std::string data_block_problem(std::string_view data) {
  bool in_string = false;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    const std::string at = " at byte " + std::to_string(i);
    if (c == '<' || c == '>' || c == '&') return std::string("raw '") + c + "'" + at;
    if (data.substr(i, 3) == "\xE2\x80\xA8" || data.substr(i, 3) == "\xE2\x80\xA9") {
      return "raw U+2028 or U+2029" + at;
    }
    if (in_string) {
      if (c == '\\') ++i;
      if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return "white space" + at;
  }
  return "";
}

// Checks and draws in one pass: the fixed members are read and verified first, then each box emits
// its elements and takes its arrow records from the shared list.
std::string decode_page_data(std::string_view data, PageData* page) {
  *page = PageData();
  JsonDocument doc;
  const JsonError error = parse_json(data, &doc);
  if (!error.ok) return "not JSON at byte " + std::to_string(error.offset) + ": " + error.what;
  DataReader r(doc);
  if (!check_top_level(doc, r)) return r.problem();
  int64_t width = 0, height = 0;
  std::vector<Box> boxes;
  std::vector<std::string> attributes, methods;
  // The order is essential: || stops at the first failure, and read_boxes must have run before
  // boxes.size() is used as the expected length of the other lists.
  if (!r.text(r.member(1), "title", &page->title) || !r.integer(r.member(2), "width", &width) ||
      !r.integer(r.member(3), "height", &height) || !read_boxes(r, &boxes) ||
      !r.texts(5, boxes.size(), &page->names) || !r.texts(6, boxes.size(), &attributes) ||
      !r.texts(7, boxes.size(), &methods) || !read_paths(r, boxes.size(), &page->paths)) {
    return r.problem();
  }
  const JsonNode& arrows = r.member(10);
  if (arrows.kind != JsonKind::kArray) return "arrows is not an array";

  std::vector<std::string>& elements = page->elements;
  elements.push_back(numbers_line("size", {width, height}));
  // Position in the flat arrows list, shared by all boxes. Records carry no child index, so a
  // record belongs to the box whose turn it is when the cursor arrives there.
  size_t at = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    elements.push_back(numbers_line("rect", {b.x, b.y, b.w, b.h}));
    // Fixed layout from the box's top: the first separator at 30, the name from 20, attributes
    // from 50. For a box at y 112 these are 142, 132 and 162.
    elements.push_back(numbers_line("line", {b.x, b.y + 30, b.x + b.w, b.y + 30}));
    add_lines(page->names[i], b.x + 10, b.y + 20, 12, elements);
    add_lines(attributes[i], b.x + 10, b.y + 50, 10, elements);
    // Each attribute line pushes the separator and the methods down by 12: y 112 with one line
    // gives 179 for the separator and 199 for the first method.
    const int64_t second = b.y + 55 + 12 * b.a;
    elements.push_back(numbers_line("line", {b.x, second, b.x + b.w, second}));
    add_lines(methods[i], b.x + 10, b.y + 75 + 12 * b.a, 10, elements);
    // A count beyond the records present ends in a failed add_arrow, since each record needs at
    // least four values.
    for (int64_t arrow = 0; arrow < b.n; ++arrow) {
      if (!add_arrow(r, arrows, boxes, b, &at, elements)) return r.problem();
    }
  }
  // Values left over mean that the boxes announced fewer arrows than the list holds.
  if (at != arrows.children.size()) {
    return "arrows holds " + std::to_string(arrows.children.size() - at) +
           " values after the last box's records";
  }
  return "";
}

namespace {

// Reads an SVG document in protodiag's forms.
class SvgReader {
 public:
  explicit SvgReader(std::string_view svg) : svg_(svg) {}

  bool done() const { return pos_ == svg_.size(); }
  // pos_ never passes the end, so substr does not throw; near the end it gives a shorter text,
  // which compares unequal.
  bool at(std::string_view text) const { return svg_.substr(pos_, text.size()) == text; }
  std::string problem(const std::string& what) const {
    return what + " at byte " + std::to_string(pos_) + ": " + printable(svg_.substr(pos_, 60));
  }

  // Moves only on a match, so read_element can try one opening after another from the same place.
  bool literal(std::string_view text) {
    if (!at(text)) return false;
    pos_ += text.size();
    return true;
  }
  // Integer text up to the closing quote (which is consumed).
  bool integer(int64_t* value) {
    // On failure the position stays at the number, which is where problem() then points.
    const size_t end = svg_.find('"', pos_);
    if (end == std::string_view::npos || !integer_of(svg_.substr(pos_, end - pos_), value)) {
      return false;
    }
    pos_ = end + 1;
    return true;
  }
  // A real with six decimals up to the next space (consumed).
  bool real(int64_t* millionths) {
    const size_t end = svg_.find(' ', pos_);
    const std::string_view text = svg_.substr(pos_, end - pos_);
    // The shortest form, "0.000000", has 8 characters, and a dot seventh from the end means
    // exactly six decimals: "96.99999" fails.
    if (end == std::string_view::npos || text.size() < 8 || text[text.size() - 7] != '.' ||
        !millionths_of(text, 6, false, millionths)) {
      return false;
    }
    pos_ = end + 1;
    return true;
  }
  // Character data up to "</text>\n" (consumed), entities decoded.
  bool character_data(std::string* bytes) {
    for (;;) {
      // The end tag has to be tried before the bare "<" below, which would reject it.
      if (literal("</text>\n")) return true;
      if (done() || at("<") || at(">")) return false;
      // Each entity is decoded once, in one pass: "&amp;lt;" yields "&lt;" and not "<". Other
      // entities, such as "&quot;", fail at the bare "&" test.
      if (literal("&amp;")) {
        bytes->push_back('&');
      } else if (literal("&lt;")) {
        bytes->push_back('<');
      } else if (literal("&gt;")) {
        bytes->push_back('>');
      } else if (at("&")) {
        return false;
      } else {
        bytes->push_back(svg_[pos_++]);
      }
    }
  }

 private:
  std::string_view svg_;
  size_t pos_ = 0;
};

// Ends inside the path's d attribute, right before the first coordinate, so read_element can go
// straight on to the reals.
constexpr std::string_view kHeadMarker =
    "<defs> <marker id=\"Triangle\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" "
    "markerUnits=\"strokeWidth\" markerWidth=\"15\" markerHeight=\"20\" orient=\"auto\"> "
    "<path d=\"M 0 0 L 10 5 L 0 10 z\" /> </marker> </defs> <path d=\"M ";

// One element of the document's body at the reader's position.
bool read_element(SvgReader& in, std::vector<std::string>& elements) {
  int64_t a = 0, b = 0, c = 0, d = 0;
  if (in.literal("<rect width=\"")) {
    // The SVG gives width and height before x and y, so they are read into c and d and the line
    // comes out as X Y W H.
    if (!in.integer(&c) || !in.literal(" height=\"") || !in.integer(&d) || !in.literal(" x=\"") ||
        !in.integer(&a) || !in.literal(" y=\"") || !in.integer(&b) ||
        !in.literal(" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/>\n")) {
      return false;
    }
    elements.push_back(numbers_line("rect", {a, b, c, d}));
    return true;
  }
  if (in.literal("<line x1=\"")) {
    if (!in.integer(&a) || !in.literal(" y1=\"") || !in.integer(&b) || !in.literal(" x2=\"") ||
        !in.integer(&c) || !in.literal(" y2=\"") || !in.integer(&d) ||
        !in.literal(" stroke=\"black\"/>\n")) {
      return false;
    }
    elements.push_back(numbers_line("line", {a, b, c, d}));
    return true;
  }
  if (in.literal("<text x=\"")) {
    std::string bytes;
    if (!in.integer(&a) || !in.literal(" y=\"") || !in.integer(&b) ||
        !in.literal(" fill=\"black\" font-size=\"") || !in.integer(&c) || !in.literal(">") ||
        !in.character_data(&bytes)) {
      return false;
    }
    elements.push_back(text_line(a, b, c, bytes));
    return true;
  }
  if (in.literal(kHeadMarker)) {
    // real() consumes the space after each number, which is why the literals that follow start at
    // "L" and at the closing quote.
    if (!in.real(&a) || !in.real(&b) || !in.literal("L ") || !in.real(&c) || !in.real(&d) ||
        !in.literal("\" fill=\"none\" stroke=\"black\" stroke-width=\"1\" "
                    "marker-end=\"url(#Triangle)\"  />\n")) {
      return false;
    }
    elements.push_back(path_line(a, b, c, d));
    return true;
  }
  return false;
}

}  // namespace

std::string svg_elements(std::string_view svg, std::vector<std::string>* elements) {
  elements->clear();
  SvgReader in(svg);
  int64_t width = 0, height = 0;
  if (!in.literal("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<svg "
                  "xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"") ||
      !in.integer(&width) || !in.literal(" height=\"") || !in.integer(&height) ||
      !in.literal("> <g>\n")) {
    return in.problem("not the document's header");
  }
  elements->push_back(numbers_line("size", {width, height}));
  // Ends because every round either consumes an element or returns a problem, also when the text
  // stops without a footer.
  for (;;) {
    if (in.literal("</g> </svg>\n")) {
      if (!in.done()) return in.problem("bytes after the footer");
      return "";
    }
    if (!read_element(in, *elements)) return in.problem("not an element protodiag writes");
  }
}

std::string first_difference(const std::vector<std::string>& svg,
                             const std::vector<std::string>& page) {
  // Walks to the end of the longer list, so an extra element at the end is reported against
  // "(nothing)".
  for (size_t i = 0; i < svg.size() || i < page.size(); ++i) {
    if (i < svg.size() && i < page.size() && svg[i] == page[i]) continue;
    const std::string in_svg = i < svg.size() ? printable(svg[i]) : "(nothing)";
    const std::string in_page = i < page.size() ? printable(page[i]) : "(nothing)";
    std::string what = "element " + std::to_string(i) + " of " + std::to_string(svg.size()) +
                       " (svg) and " + std::to_string(page.size()) + " (page): svg ";
    what += in_svg;
    what += ", page ";
    what += in_page;
    return what;
  }
  return "";
}

}  // namespace protodiag
