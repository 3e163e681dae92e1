// The page writer: the diagram as one self-contained HTML page (markup,
// style, script and the data block between them) instead of the SVG
// document, for output names that ask for it.
#ifndef PROTODIAG_PAGE_WRITE_PAGE_H_
#define PROTODIAG_PAGE_WRITE_PAGE_H_

#include <cstddef>
#include <string_view>

#include "layout/box.h"
#include "routing/arrow_routes.h"
#include "support/byte_string.h"
#include "support/file_system.h"
#include "support/progress.h"
#include "support/status.h"

namespace protodiag {

// Whether the output path names a page: it ends in ".html" or ".htm", ASCII
// letters in any case. The rest of the path does not matter.
bool is_page_path(std::string_view path);

// Writes the page to creator.chemin: kPageBeforeData, the data block
// (page_data), kPageAfterData. The output is opened and closed as the SVG
// writer does it, so the failures and their statuses are the same
// (kOutputNotOpen, kOutputNotWritten, with the output's name). title is
// the directory argument as typed. Steps the boxes' clearance counters as
// the SVG writer does and reports every routed arrow to progress (when
// given) as kRouting; with route_ahead, on a thread of their own, up to
// `lead` batches ahead (write_page_data). Precondition: every box has its
// fichier set.
Status write_page(SVG_CREATOR& creator, const STRING& title, FileSystem& fs,
                  Progress* progress = nullptr, bool route_ahead = false, size_t lead = kLongLead);

}  // namespace protodiag

#endif  // PROTODIAG_PAGE_WRITE_PAGE_H_
