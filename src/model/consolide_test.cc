#include "model/consolide.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/consolide_reference.h"

namespace protodiag {
namespace {

// "A:B,C" is a record named A with the parents B and C; records are separated
// by spaces, so "A: B:A" is A without parents followed by B whose parent is A.
ENS_FICHIERS parse_records(const std::string& text) {
  ENS_FICHIERS fichiers;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string record = text.substr(start, end - start);
    start = end + 1;
    if (record.empty()) continue;
    FICHIER f;
    const size_t colon = record.find(':');
    f.nom = record.substr(0, colon);
    if (colon != std::string::npos) {
      size_t p = colon + 1;
      while (p <= record.size()) {
        size_t comma = record.find(',', p);
        if (comma == std::string::npos) comma = record.size();
        if (comma > p || comma < record.size()) f.parents.push_back(record.substr(p, comma - p));
        p = comma + 1;
      }
    }
    fichiers.push_back(std::move(f));
  }
  return fichiers;
}

// The inverse of parse_records; each record also shows its "tag" attribute
// count, so tests can tell which of several equally named records stayed.
std::string dump(const ENS_FICHIERS& fichiers) {
  std::string out;
  for (const FICHIER& f : fichiers) {
    if (!out.empty()) out += ' ';
    out += f.nom.empty() ? "''" : f.nom;
    if (!f.attributs.items.empty()) {
      out += '#';
      out += std::to_string(f.attributs.items.size());
    }
    out += ':';
    for (size_t i = 0; i < f.parents.size(); ++i) {
      if (i > 0) out += ',';
      out += f.parents[i].empty() ? "''" : f.parents[i];
    }
  }
  return out;
}

// Gives the i-th record i attributes, so that it can be recognised.
void tag_positions(ENS_FICHIERS& fichiers) {
  for (size_t i = 0; i < fichiers.size(); ++i) fichiers[i].attributs.items.resize(i + 1);
}

TEST(ConsolideFichiers, KeepsTheLastRecordOfEachNameAndKnownParents) {
  const struct {
    const char* records;
    const char* consolidated;
  } cases[] = {
      {"", ""},
      {"A:B,A,C", "A#1:A"},
      // The fifth record is the A that stays, at its own position.
      {"A: B: A: C: A:", "B#2: C#4: A#5:"},
      {"A:X B:A,Y,A C:B,A,Z", "A#1: B#2:A,A C#3:B,A"},
      // A parent defined twice stays; the record of its first file goes.
      {"P: C:P P:", "C#2:P P#3:"},
      // Every copy of a parent entry goes when nothing bears its name.
      {"A:X,B,X B:", "A#1:B B#2:"},
      // Empty names are equal to each other; an empty parent needs such a record.
      {"A:,B B:", "A#1:B B#2:"},
      {"A:,B :A :B B:", "A#1:'',B ''#3:B B#4:"},
      // Case matters.
      {"a:A A:a", "a#1:A A#2:a"},
  };
  for (const auto& c : cases) {
    ENS_FICHIERS fichiers = parse_records(c.records);
    tag_positions(fichiers);
    consolide_fichiers(fichiers);
    EXPECT_EQ(dump(fichiers), c.consolidated) << c.records;
  }
}

// Random lists drawn from a small alphabet so that duplicate names, missing
// parents, empty names and repeated parent entries are all common.
ENS_FICHIERS random_records(std::mt19937& rng, size_t count, int alphabet) {
  std::uniform_int_distribution<int> letter(0, alphabet);
  std::uniform_int_distribution<int> parent_count(0, 4);
  auto name = [&] {
    const int k = letter(rng);
    return k == 0 ? std::string() : std::string(1 + k % 3, static_cast<char>('A' + k));
  };
  ENS_FICHIERS fichiers(count);
  for (FICHIER& f : fichiers) {
    f.nom = name();
    for (int p = parent_count(rng); p > 0; --p) f.parents.push_back(name());
  }
  tag_positions(fichiers);
  return fichiers;
}

TEST(ConsolideFichiers, AgreesWithTheStepByStepForm) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 3000; ++round) {
    // Now and then more records than one run of the parent look-ups holds.
    const size_t count = round % 300 == 299 ? 600 + round / 300 : round % 40;
    ENS_FICHIERS fast = random_records(rng, count, 2 + round % 30);
    ENS_FICHIERS slow = fast;
    consolide_fichiers(fast);
    consolide_fichiers_reference(slow);
    ASSERT_EQ(dump(fast), dump(slow)) << "round " << round;
  }
}

}  // namespace
}  // namespace protodiag
