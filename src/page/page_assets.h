// The page's fixed bytes: its markup with the style and the script in place
// and their hashes in the Content-Security-Policy, cut where the data block
// goes. The build makes them from app/: page.html, page.css and the
// script's modules (cmake/embed_page.cmake), so the binary needs no file
// beside it.
#ifndef PROTODIAG_PAGE_PAGE_ASSETS_H_
#define PROTODIAG_PAGE_PAGE_ASSETS_H_

#include <string_view>

namespace protodiag {

// Everything before the data block, ending inside the data script element.
extern const std::string_view kPageBeforeData;
// Everything after it, from the data element's closing tag to the end.
extern const std::string_view kPageAfterData;

}  // namespace protodiag

#endif  // PROTODIAG_PAGE_PAGE_ASSETS_H_
