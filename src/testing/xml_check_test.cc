#include "testing/xml_check.h"

#include <gtest/gtest.h>

#include <string>

namespace protodiag {
namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(CheckXmlDocument, AnswersItsStartUpCasesRight) { EXPECT_EQ(self_test_xml_checker(), ""); }

TEST(CheckXmlDocument, AcceptsWellFormedDocuments) {
  const char* const documents[] = {
      "<svg xmlns=\"http://www.w3.org/2000/svg\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"> <g>\n"
      "</g> </svg>\n",
      "<svg><b x=\"1\" y=\"&lt;\"/>t &amp; u</svg>\n",
      "<svg>\r\n\t</svg>",
  };
  for (const char* document : documents) {
    EXPECT_EQ(check_xml_document(kDeclaration + std::string(document)), "") << document;
  }
}

// Each document has one fault and is otherwise well formed.
TEST(CheckXmlDocument, FindsEachFault) {
  const char* const faults[] = {
      "<svg><b></svg></b>",       // crossed tags
      "<svg>",                    // unclosed root
      "<svg></svg><b></b>",       // second root
      "<svg>x & y</svg>",         // bare ampersand
      "<svg>\xE9</svg>",          // Latin-1, not UTF-8
      "<svg>\x01</svg>",          // control byte
      "<svg x=\"1\" x=\"2\"/>",   // attribute twice
      "<svg x=\"<\"/>",           // "<" in a value
      "<svg x=\"a & b\"/>",       // bare ampersand in a value
      "<svg>\xEF\xBF\xBF</svg>",  // U+FFFF
      "<svg>]]></svg>",           // end of a CDATA section in text
      "x<svg/>",                  // text before the root
      "<a></a>",                  // root other than svg
  };
  for (const char* fault : faults) {
    EXPECT_NE(check_xml_document(kDeclaration + std::string(fault)), "") << fault;
  }
  EXPECT_NE(check_xml_document("<svg/>"), "") << "no declaration";
}

}  // namespace
}  // namespace protodiag
