// The real binary on sources written the way libraries write them: what the
// drawing keeps of their declarations.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"

namespace protodiag::e2e {
namespace {

// A generic prototype names its type parameter in parentheses: after its own
// name, in its slots' types, in its children's parent declarations. Each
// group is followed by the ";" that ends the declaration, which must still
// end it: LIST is drawn under its name, with the slots of its own-name
// section, and STACK below it with an arrow to it.
TEST(Sources, GenericPrototypeKeepsItsNameItsOwnSlotsAndItsChildren) {
  TempDir tmp;
  tmp.write("src/list.li",
            "Section Header\n"
            "  + name    := LIST(V);\n"
            "  - comment := \"Items in a row (any type V).\";\n"
            "\n"
            "Section Public\n"
            "  + count:INTEGER;\n"
            "  + item i:INTEGER :V <- ( storage.item (i - 1) );\n"
            "  + add v:V <- ( storage.put v to count; count := count + 1; );\n"
            "\n"
            "Section LIST\n"
            "  + storage:NATIVE_ARRAY(V);\n"
            "  - grow by:INTEGER <- ( storage := storage.resized (count + by); );\n");
  tmp.write("src/stack.li",
            "Section Header\n"
            "  + name := STACK(V);\n"
            "\n"
            "Section Inherit\n"
            "  - parent_list:LIST(V) := LIST(V);\n"
            "\n"
            "Section Public\n"
            "  + push v:V <- ( add v; );\n"
            "  + top :V <- ( item count );\n");

  RunResult r = run_protodiag({tmp.at("src"), tmp.at("out.svg")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, head(tmp.at("src")) + progress_lines(tmp.at("src")));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(tmp.at("out.svg")),
            R"svg(<?xml version="1.0" encoding="utf-8"?>
<svg xmlns="http://www.w3.org/2000/svg" x="0" y="0" width="177" height="318"> <g>
<rect width="147" height="132" x="10" y="10" fill="white" stroke="black" stroke-width="2"/>
<line x1="10" y1="40" x2="157" y2="40" stroke="black"/>
<text x="20" y="30" fill="black" font-size="12">LIST</text>
<text x="20" y="60" fill="black" font-size="10">+count:INTEGER</text>
<text x="20" y="72" fill="black" font-size="10">*storage:NATIVE_ARRAY</text>
<line x1="10" y1="89" x2="157" y2="89" stroke="black"/>
<text x="20" y="109" fill="black" font-size="10">+item(INTEGER):V</text>
<text x="20" y="121" fill="black" font-size="10">+add(V):VOID</text>
<text x="20" y="133" fill="black" font-size="10">*grow(INTEGER):VOID</text>
<rect width="91" height="96" x="10" y="202" fill="white" stroke="black" stroke-width="2"/>
<line x1="10" y1="232" x2="101" y2="232" stroke="black"/>
<text x="20" y="222" fill="black" font-size="12">STACK</text>
<line x1="10" y1="257" x2="101" y2="257" stroke="black"/>
<text x="20" y="277" fill="black" font-size="10">+push(V):VOID</text>
<text x="20" y="289" fill="black" font-size="10">+top():V</text>
<defs> <marker id="Triangle" viewBox="0 0 10 10" refX="0" refY="5" markerUnits="strokeWidth" markerWidth="15" markerHeight="20" orient="auto"> <path d="M 0 0 L 10 5 L 0 10 z" /> </marker> </defs> <path d="M 55.000000 202.000000 L 74.918863 155.549162 " fill="none" stroke="black" stroke-width="1" marker-end="url(#Triangle)"  />
</g> </svg>
)svg");
}

}  // namespace
}  // namespace protodiag::e2e
