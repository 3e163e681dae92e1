/*
 * Checks the index on small hand-made lists, then against answers worked out another way: a
 * std::map filled in record order, whose overwriting keeps the last position, and single look-ups
 * for the batched ones. Records carry only a name, and their place in the list is the expected
 * answer. The generated lists are fixed, so a failure repeats.
 */
#include "model/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // The explicit lengths keep the NUL in the name; an index that ignored length, or took padding
  // bytes for part of the name, would find "A" here.
  EXPECT_EQ(index.find(std::string_view("A\0", 2)), NameIndex::kNone);
  EXPECT_EQ(index.find(std::string_view("12345678\0", 9)), NameIndex::kNone);
  std::vector<uint32_t> superseded = index.superseded();
  std::sort(superseded.begin(), superseded.end());
  // Positions 0 and 3 gave way to the A at 8, and 1 to the empty name at 5.
  EXPECT_EQ(superseded, (std::vector<uint32_t>{0, 1, 3}));
}

TEST(NameIndex, NoRecordsFindNothing) {
  const ENS_FICHIERS none;
  EXPECT_EQ(NameIndex(none).find("A"), NameIndex::kNone);
}

// Many names sharing prefixes and lengths, against a map.
TEST(NameIndex, AgreesWithAMapOnManyNames) {
  std::vector<std::string> names;
  names.reserve(20000);
  // Numbers 0 to 4999 come twice, so PROTO_0 is expected at 15000 rather than 0, while PROTO_5000
  // stays at 5000.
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

// Equal names at every distance up to past the building's look-ahead, so
// that a later copy is inserted while an earlier one is still on its way.
TEST(NameIndex, EqualNamesAtAnyDistanceKeepTheLast) {
  std::vector<std::string> names;
  std::map<std::string, uint32_t> last;
  for (int distance = 1; distance <= 80; ++distance) {
    const std::string name = "SAME_AFTER_" + std::to_string(distance);
    names.push_back(name);
    // The growing list's size makes each filler unique, so only the SAME_AFTER_ names repeat.
    for (int k = 1; k < distance; ++k) names.push_back("FILLER_" + std::to_string(names.size()));
    names.push_back(name);
  }
  for (uint32_t i = 0; i < names.size(); ++i) last[names[i]] = i;
  // The list is a temporary, gone before the look-ups: they must work from the index's own copy.
  const NameIndex index(named(names));
  for (const auto& [name, position] : last) ASSERT_EQ(index.find(name), position) << name;
  EXPECT_EQ(index.superseded().size(), names.size() - last.size());
}

// find_many gives find's answers for requests of every length around the
// pipeline's stages, names of every length up to a few words, present or not.
TEST(NameIndex, FindManyAgreesWithFind) {
  std::vector<std::string> names;
  for (int length = 0; length <= 40; ++length) {
    // Length 0 gives the empty name twice, so find answers 1 for it.
    const char* end = length % 3 == 0 ? "" : "_";
    for (char c : {'A', 'B'}) names.push_back(std::string(length, c) + end);
  }
  const NameIndex index(named(names));
  std::vector<std::string> queries;
  for (int length = 0; length <= 41; ++length) {
    for (char c : {'A', 'B', 'C'}) queries.push_back(std::string(length, c));
    queries.push_back(std::string(length, 'A') + "_");
  }
  for (const size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 100, 168}) {
    std::vector<std::string_view> views(queries.begin(), queries.begin() + count);
    // With 82 records indexed, 12345 is no possible answer, so an entry left unwritten shows.
    std::vector<uint32_t> positions(count, 12345);
    index.find_many(views, positions);
    for (size_t k = 0; k < count; ++k) ASSERT_EQ(positions[k], index.find(views[k])) << views[k];
  }
}

}  // namespace
}  // namespace protodiag
