// The page's data block: the geometry and the texts of the diagram as one
// JSON object (format in src/page/README.md), written column by column
// straight to the output so no copy of the whole diagram is held.
#ifndef PROTODIAG_PAGE_PAGE_DATA_H_
#define PROTODIAG_PAGE_PAGE_DATA_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "layout/box.h"
#include "routing/arrow_routes.h"
#include "support/byte_string.h"
#include "support/progress.h"

namespace protodiag {

// Receives the block in pieces, in order.
using DataSink = std::function<void(std::string_view)>;

// Writes the data block of the diagram to sink. The arrows are routed last,
// in the SVG's order, with a Router over creator.rectangles: the boxes'
// clearance counters step as in the SVG writer, and every routed arrow is
// reported to progress (when given) as kRouting. title is the directory
// argument as typed. With route_ahead, the arrows are routed on a thread of
// their own from the start, while the boxes and their texts are written, up
// to `lead` batches ahead (ArrowRoutes); the block is the same.
// Precondition: every box has its fichier set.
void write_page_data(SVG_CREATOR& creator, const STRING& title, const DataSink& sink,
                     Progress* progress = nullptr, bool route_ahead = false,
                     size_t lead = kLongLead);

// The decimal text of value / 1000000: integer text, then "." and the
// fraction's digits without trailing zeros when it has any ("-19.5", "15",
// "0.000001").
void append_millionths(int64_t value, STRING& out);

}  // namespace protodiag

#endif  // PROTODIAG_PAGE_PAGE_DATA_H_
