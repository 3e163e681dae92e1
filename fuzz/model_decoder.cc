/*
 * Turns fuzz bytes into records by drawing the complete list of names first, then filling one
 * record per name in list order. Because the list is complete before parents are drawn, a parent
 * can be the record's own name or a later record's, which makes self-parents and cycles possible.
 * Draws are consumed in sequence, so a changed order or range makes a saved input decode to a
 * different model.
 */
#include "model_decoder.h"

#include <utility>
#include <vector>

namespace protodiag::fuzz {
namespace {

Visibilite visibility(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return Visibilite::PUBLIC;
    case 1:
      return Visibilite::PRIVATE;
    default:
      return Visibilite::PROTECTED;
  }
}

ATTRIBUT attribut(FuzzedDataProvider& in) {
  ATTRIBUT a;
  a.nom = in.ConsumeRandomLengthString(16);
  a.type = in.ConsumeRandomLengthString(16);
  a.visibilite = visibility(in);
  return a;
}

// A name that is often one of the names already made, so that parents match
// prototypes and prototypes repeat.
STRING name(FuzzedDataProvider& in, const std::vector<STRING>& names) {
  // The emptiness test must come first: with no names yet, names.size() - 1 would wrap to the
  // largest size_t and the index would be out of range.
  if (!names.empty() && in.ConsumeBool()) {
    return names[in.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
  }
  return in.ConsumeRandomLengthString(12);
}

}  // namespace

ENS_FICHIERS decode_model(FuzzedDataProvider& in) {
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, 10);
  std::vector<STRING> names;
  for (size_t i = 0; i < n; ++i) names.push_back(name(in, names));
  ENS_FICHIERS fichiers(n);
  for (size_t i = 0; i < n; ++i) {
    FICHIER& f = fichiers[i];
    f.nom = names[i];
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 3); k > 0; --k) {
      f.parents.push_back(name(in, names));
    }
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 4); k > 0; --k) {
      f.attributs.items.push_back(attribut(in));
    }
    for (size_t k = in.ConsumeIntegralInRange<size_t>(0, 4); k > 0; --k) {
      METHODE m;
      m.nom = in.ConsumeRandomLengthString(16);
      m.type = in.ConsumeRandomLengthString(16);
      m.visibilite = visibility(in);
      for (size_t j = in.ConsumeIntegralInRange<size_t>(0, 3); j > 0; --j) {
        // An argument draws its own visibility, so it may differ from its method's, unlike in
        // parsed records.
        m.arguments.items.push_back(attribut(in));
      }
      f.methodes.items.push_back(std::move(m));
    }
  }
  return fichiers;
}

}  // namespace protodiag::fuzz
