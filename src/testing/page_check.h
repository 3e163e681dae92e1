// Test-only: checks that a page holds the same drawing as the SVG document
// of the same run. Both are brought to one canonical list of drawing
// elements, one text line each, in document order:
//
//   size W H                  the document's width and height
//   rect X Y W H              a box's frame
//   line X1 Y1 X2 Y2          a separator or a stretch of an arrow's route
//   text X Y SIZE BYTES       a text line; BYTES its UTF-8 content, unescaped
//   path X Y X2 Y2            an arrowhead's stretch, four reals with six
//                             decimals ("-0.000000" written "0.000000")
//
// The reals are computed in integer millionths on both sides (the SVG's
// six-decimal texts, the data block's box corners plus its decimal offsets),
// so no floating-point rounding enters the comparison. Every function returns
// an empty string when the input is as it should be, else what is wrong.
#ifndef PROTODIAG_TESTING_PAGE_CHECK_H_
#define PROTODIAG_TESTING_PAGE_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

namespace protodiag {

// Splits a page into its data block and the rest, which must be exactly
// before + after: *data is what lies between them.
std::string split_page(std::string_view page, std::string_view before, std::string_view after,
                       std::string_view* data);
// The same with the page writer's own fixed bytes (kPageBeforeData,
// kPageAfterData).
std::string split_page(std::string_view page, std::string_view* data);

// The bytes the data block may not hold raw, whatever the texts: '<', '>',
// '&', U+2028 and U+2029 (they are written as \u escapes), and white space
// outside strings.
std::string data_block_problem(std::string_view data);

// What the data block says.
struct PageData {
  std::string title;
  std::vector<std::string> names;  // one a box, the name compartment's text
  std::vector<std::string> paths;  // one a box: the source path, rebuilt
  std::vector<std::string> elements;
};

// Decodes a data block (src/page/README.md) into *page, checking every rule
// of its format: the keys in order and nothing more, the value types, six
// numbers a box and one text a box in each text list, distinct directories
// each used, directory indexes in range and file names without '/', arrow
// records whose parent index is in range, as many records as the boxes
// announce and nothing after them.
std::string decode_page_data(std::string_view data, PageData* page);

// The canonical elements of an SVG document in the forms protodiag writes
// (its header, rect, line, text, the marker definition before each head's
// path, its footer); any other form is a problem.
std::string svg_elements(std::string_view svg, std::vector<std::string>* elements);

// Empty when the lists are equal, else the first difference, with the
// element's index and both forms (bytes outside printable ASCII as \xNN).
std::string first_difference(const std::vector<std::string>& svg,
                             const std::vector<std::string>& page);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_PAGE_CHECK_H_
