// A small, strict checker for the SVG documents the tool writes: the fuzz
// targets run every document they produce through it. It accepts a subset of
// XML 1.0 that is enough for these documents (declaration, elements with
// double-quoted attributes, character data, the five predefined entities and
// character references) and rejects anything a real XML parser would reject
// within that subset, plus bytes the tool promises never to write.
#ifndef PROTODIAG_TESTING_XML_CHECK_H_
#define PROTODIAG_TESTING_XML_CHECK_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace protodiag {

// Empty when the document is well formed; otherwise what is wrong and at
// which byte offset. Checks:
//  - the document starts with the tool's XML declaration (utf-8);
//  - the whole document is UTF-8: the sequences 0xC2-0xDF +1, 0xE0 A0-BF +1,
//    0xE1-0xEC / 0xEE-0xEF +2, 0xED 80-9F +1, 0xF0 90-BF +2, 0xF1-0xF3 +3,
//    0xF4 80-8F +2 (continuation bytes 0x80-0xBF), and nothing else above 0x7F;
//  - no byte XML forbids (0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F) and no U+FFFE or
//    U+FFFF;
//  - exactly one root element, "svg"; tags balanced and properly nested;
//    no attribute twice in one tag; attribute values without "<";
//  - in character data no raw "<" or ">" (the tool escapes both), and every
//    "&" starts a known entity or a valid character reference.
// When counts is given, it receives the number of elements of each name and
// of attributes of each name, markup only (text that looks like markup does
// not count).
// With keep_values set it also receives every attribute of every element,
// in document order.
struct XmlAttribute {
  size_t element_index;  // 0 for the root, then one more for each start tag
  std::string element;
  std::string name;
  std::string value;  // as written, references not expanded
};
struct XmlCounts {
  std::map<std::string, size_t> elements;
  std::map<std::string, size_t> attributes;
  bool keep_values = false;
  std::vector<XmlAttribute> values;
};
std::string check_xml_document(std::string_view document, XmlCounts* counts = nullptr);

// Runs the checker on documents with known answers; empty when it answers all
// of them right, else the first case it got wrong. The fuzz targets call it
// once at start-up, so a checker that accepts everything cannot go unnoticed.
std::string self_test_xml_checker();

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_XML_CHECK_H_
