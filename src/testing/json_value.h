// Test-only: a strict JSON parser (RFC 8259) into a flat tree of values, for
// the checks of the page's data block. Nothing is lenient: no byte-order
// mark, no comments, no trailing commas, no leading zeros, no control
// character or invalid UTF-8 in a string, no lone surrogate escape, nothing
// after the value but white space.
//
// The parser and the dump use explicit stacks and the tree is a vector of
// nodes that name their children by index, so neither parsing, dumping nor
// freeing a deeply nested text recurses.
#ifndef PROTODIAG_TESTING_JSON_VALUE_H_
#define PROTODIAG_TESTING_JSON_VALUE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace protodiag {

enum class JsonKind { kNull, kBool, kNumber, kString, kArray, kObject };

struct JsonNode {
  JsonKind kind = JsonKind::kNull;
  // kBool: "true" or "false"; kNumber: the number's text exactly as written;
  // kString: the decoded bytes (UTF-8, escapes resolved).
  std::string text;
  // kArray: the elements; kObject: the members' values, in text order.
  std::vector<size_t> children;
  // kObject: the members' keys, decoded, parallel to children (repeats kept).
  std::vector<std::string> keys;
};

struct JsonDocument {
  std::vector<JsonNode> nodes;  // nodes[0] is the root once parsed
  const JsonNode& root() const { return nodes[0]; }
  const JsonNode& child(const JsonNode& node, size_t i) const { return nodes[node.children[i]]; }
};

// The outcome of a parse: ok, or the byte offset where the text stops being
// JSON and why.
struct JsonError {
  bool ok = true;
  size_t offset = 0;
  std::string what;
};

// Parses text into *document (cleared first).
JsonError parse_json(std::string_view text, JsonDocument* document);

// The document as compact JSON: no white space, strings with '"', '\' and
// control characters escaped (\n, \t, ... or \u00XX) and every other byte as
// it is, numbers as written, members in order.
std::string dump_json(const JsonDocument& document);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_JSON_VALUE_H_
