// The fast forms against the straightforward ones on class models as large
// as the benchmark's 10,000-prototype trees: consolidation, layout and the
// whole document. The unit tests compare them on thousands of small models;
// these show that the indexes stay exact when they hold many boxes.
//
// The straightforward layout scans the whole list for every push, so the
// pushes after each placement are bounded low here (the bound's cut-off
// point is compared too). The document test lays out with a higher bound,
// since only the routing and the writer are compared there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "layout/dispose.h"
#include "layout/dispose_reference.h"
#include "model/consolide.h"
#include "model/consolide_reference.h"
#include "routing/collision.h"
#include "svg/arrow_svg.h"
#include "svg/box_svg.h"
#include "svg/ecrire_svg.h"
#include "svg/ecrire_svg_reference.h"
#include "testing/layout_dump.h"
#include "testing/memory_file_system.h"
#include "testing/model_generator.h"
#include "testing/sha256.h"

namespace protodiag {
namespace {

constexpr size_t kPrototypes = 10000;
constexpr size_t kFullBoundPrototypes = 1000;
constexpr size_t kFullBoundFan = 600;
constexpr int64_t kDocumentMoveLimit = 2000;
constexpr int kSampleEvery = 200;

// Names and parents of every record, in order.
std::string dump_records(const ENS_FICHIERS& fichiers) {
  std::string out;
  for (const FICHIER& f : fichiers) {
    out += f.nom;
    out += ':';
    for (const std::string& p : f.parents) {
      out += ' ';
      out += p;
    }
    out += '\n';
  }
  return out;
}

// A forest with some records repeated and some parents that name nothing,
// as a walk over a real tree gives them.
ENS_FICHIERS walked_forest(uint32_t seed, bool family_order) {
  ENS_FICHIERS fichiers = forest_model(kPrototypes, seed, family_order);
  const size_t count = fichiers.size();
  for (size_t i = 0; i < count; i += 97) {
    fichiers.push_back(fichiers[i]);
  }
  for (size_t i = 0; i < fichiers.size(); i += 89) {
    fichiers[i].parents.push_back("MISSING");
  }
  return fichiers;
}

class ScaleDifferential : public testing::TestWithParam<bool> {};

TEST_P(ScaleDifferential, ConsolidationAndBoundedLayoutAgree) {
  const ENS_FICHIERS walked = walked_forest(11, GetParam());
  SVG_CREATOR fast;
  fast.fichiers = walked;
  consolide_fichiers(fast.fichiers);
  ENS_FICHIERS slow_records = walked;
  consolide_fichiers_reference(slow_records);
  ASSERT_EQ(dump_records(fast.fichiers), dump_records(slow_records));

  SVG_CREATOR slow;
  slow.fichiers = fast.fichiers;
  LayoutStats stats;
  dispose_rectangles(fast, {LayoutMode::kExact, MoveBound{12, 0}}, &stats);
  dispose_rectangles_reference(slow, {LayoutMode::kExact, MoveBound{12, 0}});
  ASSERT_EQ(dump_layout(fast), dump_layout(slow));
  // The comparison is only worth its time if the bound cut pushes short.
  EXPECT_GT(stats.undone, 0);
  EXPECT_GT(stats.moves, 10000);
}

// The exact layout with the tool's own bound on pushes, against the one that
// scans the whole list at every push: generated forests (the pushes run to
// the millions there), one wide fan, whose placements each push the whole
// row of its siblings along, and a chain. The straightforward adjusting
// costs the length of the list for every push, which keeps these trees
// smaller than the benchmark's.
TEST_P(ScaleDifferential, ExactLayoutWithTheToolsBoundAgrees) {
  SVG_CREATOR forest;
  forest.fichiers = forest_model(kFullBoundPrototypes, 16, GetParam());
  const ENS_FICHIERS models[] = {forest.fichiers, fan_model(kFullBoundFan, 17),
                                 chain_model(300, 18, GetParam())};
  int64_t most_moves = 0;
  for (const ENS_FICHIERS& model : models) {
    SVG_CREATOR fast;
    fast.fichiers = model;
    consolide_fichiers(fast.fichiers);
    SVG_CREATOR slow;
    slow.fichiers = fast.fichiers;
    LayoutStats stats;
    dispose_rectangles(fast, {}, &stats);
    dispose_rectangles_reference(slow, {});
    ASSERT_EQ(dump_layout(fast), dump_layout(slow));
    most_moves = std::max(most_moves, stats.moves);
  }
  EXPECT_GT(most_moves, 1000000);
}

// At the benchmark's sizes the straightforward adjusting would take hours,
// so these layouts (forests, and a fan whose placements push tens of
// millions of times), with the tool's bound, are pinned by the digest of their
// dump as the grid index that the sorted rows replaced laid them out; the
// bounded comparison above checks the same kind of trees against the
// straightforward form.
TEST(ScaleDigests, ExactLayoutsOfLargeForestsAreThePinnedOnes) {
  const struct {
    size_t prototypes;
    bool fan;  // else a forest in family order
    const char* digest;
  } cases[] = {
      {3000, false, "b3z4FY4lAuZrICIwOKOadhOa8HEl5O5kxPNUbrJWwDY="},
      {10000, false, "7pnQhn7q6epdrVRpFojQW1KAJVm1yG6+WFmycYgTVOU="},
      {5000, true, "NymTAqvtO4P+SNMgOvpINk5yZTjY61smwaKETcJ8MRg="},
  };
  for (const auto& c : cases) {
    SVG_CREATOR creator;
    creator.fichiers = c.fan ? fan_model(c.prototypes, 20) : forest_model(c.prototypes, 19, true);
    consolide_fichiers(creator.fichiers);
    LayoutStats stats;
    dispose_rectangles(creator, {}, &stats);
    EXPECT_EQ(base64(sha256(dump_layout(creator))), c.digest) << c.prototypes;
    EXPECT_GT(stats.moves, static_cast<int64_t>(c.prototypes) * 1000) << c.prototypes;
  }
}

// The packed sweep against the one that scans every box taken before, on
// the forest, one wide fan and a chain: the same x for every box, and no two
// boxes in conflict. The straightforward passes walk every waiting
// prototype's ancestors, which is cubic on a chain, so that one is shorter.
TEST_P(ScaleDifferential, PackedLayoutAgrees) {
  SVG_CREATOR forest;
  forest.fichiers = walked_forest(13, GetParam());
  consolide_fichiers(forest.fichiers);
  const ENS_FICHIERS models[] = {forest.fichiers, fan_model(kPrototypes, 14),
                                 chain_model(300, 15, GetParam())};
  for (const ENS_FICHIERS& model : models) {
    SVG_CREATOR fast;
    fast.fichiers = model;
    consolide_fichiers(fast.fichiers);
    SVG_CREATOR slow;
    slow.fichiers = fast.fichiers;
    dispose_rectangles(fast, {LayoutMode::kPacked});
    dispose_rectangles_reference(slow, {LayoutMode::kPacked});
    ASSERT_EQ(dump_layout(fast), dump_layout(slow));
    EXPECT_EQ(pairs_in_conflict(fast), 0);
  }
}

// The straightforward routing filters every box on every call, so only a
// sample of the arrows is routed by it; the others are routed by the fast
// form on the same boxes, so that the clearance counters each sampled arrow
// starts from are the ones the whole document gives it.
void expect_routed_document_agrees(bool family_order, const LayoutOptions& options) {
  SVG_CREATOR fast;
  fast.fichiers = walked_forest(12, family_order);
  consolide_fichiers(fast.fichiers);
  dispose_rectangles(fast, options);
  SVG_CREATOR mixed;
  mixed.fichiers = fast.fichiers;
  dispose_rectangles(mixed, options);

  fast.chemin = "d.svg";
  MemoryFileSystem fs;
  ASSERT_TRUE(ecrire_svg(fast, fs).is_ok());

  STRING expected = svg_header(mixed.rectangles);
  Router router(mixed.rectangles);
  int arrows = 0;
  int sampled_detours = 0;
  for (FORME_RECTANGLE* box : mixed.rectangles) {
    expected += get_rectangle(*box);
    for (FORME_RECTANGLE* parent : box->voisins) {
      if (arrows++ % kSampleEvery != 0) {
        expected += get_fleche(*box, *parent, router);
        continue;
      }
      CollisionTrace trace;
      expected += get_fleche_reference(*box, *parent, mixed.rectangles, trace);
      sampled_detours += trace.calls > 1;
    }
  }
  expected += kSvgFooter;
  const std::string& written = fs.written("d.svg");
  ASSERT_EQ(written.size(), expected.size());
  ASSERT_TRUE(written == expected);
  for (size_t i = 0; i < fast.rectangles.size(); ++i) {
    ASSERT_EQ(fast.rectangles[i]->marge_x, mixed.rectangles[i]->marge_x) << i;
    ASSERT_EQ(fast.rectangles[i]->marge_y, mixed.rectangles[i]->marge_y) << i;
  }
  EXPECT_GT(arrows, 9000);
  EXPECT_GT(sampled_detours, 5) << "of " << arrows / kSampleEvery;
}

TEST_P(ScaleDifferential, RoutedDocumentAgrees) {
  expect_routed_document_agrees(GetParam(), {LayoutMode::kExact, MoveBound{kDocumentMoveLimit, 0}});
}

// The packed layout puts the boxes in a wide strip, so arrows to distant
// parents are long, shallow and cross thousands of boxes.
TEST_P(ScaleDifferential, RoutedPackedDocumentAgrees) {
  expect_routed_document_agrees(GetParam(), {LayoutMode::kPacked});
}

INSTANTIATE_TEST_SUITE_P(Orders, ScaleDifferential, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& order) {
                           return std::string(order.param ? "ByFamily" : "RandomOrder");
                         });

}  // namespace
}  // namespace protodiag
