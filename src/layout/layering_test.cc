#include "layout/layering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "layout/dispose_reference.h"
#include "model/consolide.h"
#include "testing/model_generator.h"

namespace protodiag {
namespace {

ENS_FICHIERS records(const std::vector<std::pair<const char*, ENS_PARENTS>>& list) {
  ENS_FICHIERS fichiers;
  for (auto& [nom, parents] : list) {
    FICHIER f;
    f.nom = nom;
    f.parents = parents;
    fichiers.push_back(std::move(f));
  }
  return fichiers;
}

// The ancestor walk decides the cycle rule by whether it comes back to its
// start; its first visited name is the start's first parent.
TEST(OwnAncestors, AgreesWithTheAncestorWalk) {
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    ENS_FICHIERS fichiers = random_model(rng, 5 + round % 30);
    consolide_fichiers(fichiers);
    const std::vector<bool> own = own_ancestors(index_parents(fichiers));
    for (size_t i = 0; i < fichiers.size(); ++i) {
      ENS_PARENTS visited;
      get_morts_vivants(fichiers, fichiers[i], fichiers[i], visited);
      const bool back_home =
          std::find(visited.begin(), visited.end(), fichiers[i].nom) != visited.end();
      ASSERT_EQ(own[i], back_home) << "round " << round << " prototype " << fichiers[i].nom;
      if (!fichiers[i].parents.empty()) {
        ASSERT_EQ(visited.front(), fichiers[i].parents.front());
      }
    }
  }
}

TEST(OwnAncestors, FindsSelfParentsAndCyclesButNotTheirDescendants) {
  const ENS_FICHIERS fichiers = records(
      {{"S", {"S"}}, {"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"D", {"A", "S"}}, {"E", {}}});
  EXPECT_EQ(own_ancestors(index_parents(fichiers)),
            (std::vector<bool>{true, true, true, true, false, false}));
}

TEST(OwnAncestors, WalksLongChainsAndCyclesWithoutRecursion) {
  // Prototype i has parent i + 1, so the walk from 0 goes n deep.
  const uint32_t n = 200000;
  ParentGraph chain;
  for (uint32_t i = 0; i < n; ++i) {
    chain.offsets.push_back(i);
    chain.positions.push_back(i + 1 < n ? i + 1 : 0);
  }
  chain.offsets.push_back(n - 1);  // the last one has no parent
  std::vector<bool> own = own_ancestors(chain);
  EXPECT_EQ(std::count(own.begin(), own.end(), true), 0);

  // Closing the chain into one cycle makes every member its own ancestor.
  chain.offsets.back() = n;
  own = own_ancestors(chain);
  EXPECT_EQ(std::count(own.begin(), own.end(), true), static_cast<long>(n));
  EXPECT_EQ(plan_passes(chain).pass[n - 1], 1u);  // its first parent is waived
}

TEST(PlanPasses, PlacesEachPrototypeInThePassOfItsParentsRules) {
  // C, B, A with C below B below A: one generation a pass. A cycle member
  // (X, Y) waits only for its later parents; Z waits for U and U for Z
  // through second parents, so neither is ever placed by the rules.
  const ENS_FICHIERS fichiers = records({{"C", {"B"}},
                                         {"B", {"A"}},
                                         {"A", {}},
                                         {"X", {"Y"}},
                                         {"Y", {"X", "C"}},
                                         {"Z", {"A", "U"}},
                                         {"U", {"A", "Z"}},
                                         {"W", {"Z"}}});
  const PassPlan plan = plan_passes(index_parents(fichiers));
  EXPECT_EQ(plan.by_cycle_rule,
            (std::vector<bool>{false, false, false, true, true, true, true, false}));
  EXPECT_EQ(plan.pass,
            (std::vector<uint32_t>{3, 2, 1, 1, 3, kNeverPlaced, kNeverPlaced, kNeverPlaced}));
  EXPECT_EQ(plan.passes, 3u);
  EXPECT_TRUE(plan.stuck);
}

}  // namespace
}  // namespace protodiag
