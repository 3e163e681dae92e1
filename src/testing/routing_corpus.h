// Test-only: generated diagrams of placed boxes and links for the routing
// tests and benchmarks: scattered, overlapping, at the page edge, in rows, in
// a wide strip, listed more than once, and layered as the layout makes them.
// The same seed gives the same diagram on every platform.
#ifndef PROTODIAG_TESTING_ROUTING_CORPUS_H_
#define PROTODIAG_TESTING_ROUTING_CORPUS_H_

#include <cstdint>

#include "testing/box_diagram.h"

namespace protodiag {

enum class Shape { kScattered, kOverlapping, kPageEdge, kRows, kRepeated, kStrip };

// Adds `count` boxes of the shape to g, and links each to up to a few
// parents among them.
void generate(Shape shape, uint64_t seed, int count, BoxDiagram& g);

// A layered diagram like the layout makes: ten rows of count / 10 boxes, each
// child near the mean x of its parents in the row above, one in twenty also
// linked to a box far away.
void generate_layered(int count, BoxDiagram& g);

}  // namespace protodiag

#endif  // PROTODIAG_TESTING_ROUTING_CORPUS_H_
