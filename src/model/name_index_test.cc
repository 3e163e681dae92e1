#include "model/name_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace protodiag {
namespace {

ENS_FICHIERS named(const std::vector<std::string>& names) {
  ENS_FICHIERS fichiers(names.size());
  for (size_t i = 0; i < names.size(); ++i) fichiers[i].nom = names[i];
  return fichiers;
}

TEST(NameIndex, KeepsTheLastPositionOfEachName) {
  const ENS_FICHIERS fichiers =
      named({"A", "", "POINT", "A", "COLORED_POINT", "", "12345678", "123456789", "A"});
  const NameIndex index(fichiers);
  EXPECT_EQ(index.find("A"), 8u);
  EXPECT_EQ(index.find(""), 5u);
  EXPECT_EQ(index.find("POINT"), 2u);
  EXPECT_EQ(index.find("COLORED_POINT"), 4u);
  EXPECT_EQ(index.find("12345678"), 6u);
  EXPECT_EQ(index.find("123456789"), 7u);
  for (const char* absent : {"B", "POINT ", "1234567", "a"}) {
    EXPECT_EQ(index.find(absent), NameIndex::kNone) << absent;
  }
  EXPECT_EQ(index.find(std::string_view("A\0", 2)), NameIndex::kNone);
  EXPECT_EQ(index.find(std::string_view("12345678\0", 9)), NameIndex::kNone);
}

TEST(NameIndex, NoRecordsFindNothing) {
  const ENS_FICHIERS none;
  EXPECT_EQ(NameIndex(none).find("A"), NameIndex::kNone);
}

// Many names sharing prefixes and lengths, against a map.
TEST(NameIndex, AgreesWithAMapOnManyNames) {
  std::vector<std::string> names;
  names.reserve(20000);
  for (int i = 0; i < 20000; ++i) names.push_back("PROTO_" + std::to_string(i % 15000));
  const ENS_FICHIERS fichiers = named(names);
  std::map<std::string, uint32_t> last;
  for (uint32_t i = 0; i < names.size(); ++i) last[names[i]] = i;
  const NameIndex index(fichiers);
  for (const auto& [name, position] : last) ASSERT_EQ(index.find(name), position) << name;
  for (int i = 15000; i < 16000; ++i) {
    ASSERT_EQ(index.find("PROTO_" + std::to_string(i)), NameIndex::kNone);
  }
}

}  // namespace
}  // namespace protodiag
