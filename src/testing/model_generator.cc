/*
 * Builds class models record by record, with parents given as names and slots filled with
 * random-length words. One generator makes small, irregular models from the caller's engine; the
 * others make larger, regular shapes from a seed. Every choice consumes numbers from one engine,
 * so adding, removing or moving a draw changes everything generated after it.
 */
#include "testing/model_generator.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace protodiag {
namespace {

// Both ends are included, and low must not exceed high. The standard leaves the distribution's
// algorithm open, so one seed may give different models under different standard libraries.
int draw(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

Visibilite draw_visibility(std::mt19937& rng) { return static_cast<Visibilite>(draw(rng, 0, 2)); }

// Only the length is random, as the word is one letter repeated.
std::string word(std::mt19937& rng, int low, int high, char letter) {
  return std::string(draw(rng, low, high), letter);
}

// Slots whose lines have a chosen spread of lengths.
void add_slots(std::mt19937& rng, int max_attributes, int max_methods, FICHIER& f) {
  for (int k = draw(rng, 0, max_attributes); k > 0; --k) {
    // The braces matter: a braced list is evaluated left to right, which fixes the order of the
    // three draws.
    f.attributs.items.push_back(
        {word(rng, 1, 12, 'a'), word(rng, 3, 10, 'T'), draw_visibility(rng)});
  }
  for (int k = draw(rng, 0, max_methods); k > 0; --k) {
    METHODE m;
    m.nom = word(rng, 1, 14, 'm');
    // About one method in three is VOID.
    m.type = draw(rng, 0, 2) == 0 ? "VOID" : word(rng, 3, 10, 'R');
    m.visibilite = draw_visibility(rng);
    for (int a = draw(rng, 0, 3); a > 0; --a) {
      m.arguments.items.push_back({"x", word(rng, 3, 9, 'I'), m.visibilite});
    }
    f.methodes.items.push_back(std::move(m));
  }
}

// A letter and a number. (Built by appending: g++ 12 warns wrongly about
// "P" + std::to_string(i).)
std::string numbered(char letter, size_t i) {
  std::string s(1, letter);
  s.append(std::to_string(i));
  return s;
}

std::string proto_name(size_t i) { return numbered('P', i); }

void shuffle_records(ENS_FICHIERS& fichiers, std::mt19937& rng) {
  std::shuffle(fichiers.begin(), fichiers.end(), rng);
}

}  // namespace

ENS_FICHIERS random_model(std::mt19937& rng, size_t max_records) {
  const size_t count = draw(rng, 0, static_cast<int>(max_records));
  // Own names come from 0 to names - 1 and parents from 0 to names + 1. With names = 3, records
  // are called "", N1 or N2, while a parent may also be N3 or N4, which no record bears.
  const int names = std::max(1, draw(rng, 1, static_cast<int>(count) + 2));
  // Name 0 is the empty name; names at or above `names` are never defined.
  auto name = [&](int k) { return k == 0 ? std::string() : numbered('N', k); };
  // Shape 0 allows at most one drawn parent, shape 1 favours having at least one, shape 2 is
  // mostly acyclic, and shape 3 adds self-parents and a fixed cycle.
  const int shape = draw(rng, 0, 3);
  ENS_FICHIERS fichiers(count);
  for (size_t i = 0; i < count; ++i) {
    FICHIER& f = fichiers[i];
    const int own = draw(rng, 0, names - 1);
    f.nom = name(own);
    int parent_count = draw(rng, 0, shape == 0 ? 1 : 3);
    if (shape == 1 && draw(rng, 0, 2) > 0) parent_count = std::max(parent_count, 1);
    for (int p = 0; p < parent_count; ++p) {
      int k = draw(rng, 0, names + 1);
      // Mostly acyclic in shape 2 (parents named by lower numbers), and a few
      // deliberate self-parents and two-member cycles elsewhere.
      if (shape == 2 && own > 0) k = draw(rng, 0, own);
      if (shape == 3 && draw(rng, 0, 5) == 0) k = own;
      f.parents.push_back(name(k));
    }
    // One time in ten the first parent is listed twice. The draw comes before the empty check, so
    // it is consumed either way.
    if (draw(rng, 0, 9) == 0 && !f.parents.empty()) f.parents.push_back(f.parents.front());
    if (own == 0 && draw(rng, 0, 1) == 0) continue;  // an empty box, 0 wide
    add_slots(rng, 4, 4, f);
  }
  // Overwrites names and parents after the loop. The four records keep their drawn slots, and CX
  // and CY also keep their drawn parents.
  if (shape == 3 && count >= 4) {
    // A cycle the rule cannot break: A waits for B and B for A through
    // their second parents.
    fichiers[0].nom = "CA";
    fichiers[0].parents = {"CX", "CB"};
    fichiers[1].nom = "CB";
    fichiers[1].parents = {"CY", "CA"};
    fichiers[2].nom = "CX";
    fichiers[3].nom = "CY";
  }
  return fichiers;
}

ENS_FICHIERS forest_model(size_t count, uint32_t seed, bool family_order) {
  std::mt19937 rng(seed);
  ENS_FICHIERS fichiers(count);
  // One in twenty, but at least one: 100 records give 5 roots, 10 give 1.
  const size_t roots = std::max<size_t>(1, count / 20);
  std::vector<int> room(count);
  std::vector<int> depth(count, 0);
  std::vector<size_t> tickets;  // one per unit of weight of a possible parent
  std::vector<std::vector<size_t>> by_depth(8);
  std::vector<size_t> first_parent(count, SIZE_MAX);
  for (size_t i = 0; i < count; ++i) {
    FICHIER& f = fichiers[i];
    f.nom = proto_name(i);
    add_slots(rng, 12, 15, f);
    room[i] = draw(rng, 1, 30);
    size_t parent = SIZE_MAX;
    // Draws a ticket until its owner has room left. Tickets of full parents are discarded only
    // when drawn, by moving the last one into their place. If none remain, the record becomes
    // another root.
    while (i >= roots && !tickets.empty()) {
      const size_t k = draw(rng, 0, static_cast<int>(tickets.size()) - 1);
      if (room[tickets[k]] > 0) {
        parent = tickets[k];
        break;
      }
      tickets[k] = tickets.back();
      tickets.pop_back();
    }
    if (parent != SIZE_MAX) {
      f.parents.push_back(proto_name(parent));
      depth[i] = depth[parent] + 1;
      // Each child earns its parent one more ticket while room remains, so parents that already
      // have children are drawn more often. With room 3, the first two children add a ticket and
      // the third does not.
      if (--room[parent] > 0) tickets.push_back(parent);
      if (draw(rng, 0, 9) == 0) {
        // A second parent is strictly shallower than the record, so it cannot close a cycle. The
        // range is valid because a record with a parent has depth 1 or more.
        const auto& shallower = by_depth[draw(rng, 0, depth[i] - 1)];
        if (!shallower.empty()) {
          const size_t second = shallower[draw(rng, 0, static_cast<int>(shallower.size()) - 1)];
          if (second != parent) f.parents.push_back(proto_name(second));
        }
      }
    }
    // About one record in 31 also gets a parent that no record defines.
    if (draw(rng, 0, 30) == 0) f.parents.push_back("EXTERNAL");
    by_depth[depth[i]].push_back(i);
    // Records at depth 7 get no ticket, which keeps every depth within the eight lists of
    // by_depth.
    if (depth[i] < 7) tickets.push_back(i);
    first_parent[i] = parent;
  }
  // The flag is first looked at here, so one seed gives the same records in either order.
  if (!family_order) {
    shuffle_records(fichiers, rng);
    return fichiers;
  }
  // Depth first along the first parents, the roots in random order.
  std::vector<std::vector<size_t>> kids(count);
  std::vector<size_t> stack;
  for (size_t i = 0; i < count; ++i) {
    if (first_parent[i] == SIZE_MAX) {
      stack.push_back(i);
    } else {
      kids[first_parent[i]].push_back(i);
    }
  }
  std::shuffle(stack.begin(), stack.end(), rng);
  ENS_FICHIERS ordered;
  ordered.reserve(count);
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    ordered.push_back(std::move(fichiers[i]));
    // Pushed in reverse so that the lowest index is popped first: kids 4 and 7 go on as 7, 4, and
    // the whole family of 4 comes out before 7. A record has one first parent at most, so it is
    // moved out only once.
    stack.insert(stack.end(), kids[i].rbegin(), kids[i].rend());
  }
  return ordered;
}

ENS_FICHIERS chain_model(size_t count, uint32_t seed, bool shuffled) {
  std::mt19937 rng(seed);
  ENS_FICHIERS fichiers(count);
  for (size_t i = 0; i < count; ++i) {
    fichiers[i].nom = proto_name(i);
    if (i > 0) fichiers[i].parents.push_back(proto_name(i - 1));
    add_slots(rng, 6, 6, fichiers[i]);
  }
  // Parents are names, not positions, so shuffling leaves the chain intact.
  if (shuffled) shuffle_records(fichiers, rng);
  return fichiers;
}

ENS_FICHIERS self_parent_model(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  ENS_FICHIERS fichiers(count);
  for (size_t i = 0; i < count; ++i) {
    fichiers[i].nom = proto_name(i);
    fichiers[i].parents.push_back(proto_name(i));
    add_slots(rng, 6, 6, fichiers[i]);
  }
  return fichiers;
}

ENS_FICHIERS fan_model(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  // One extra record for the parent P0, which stands alone when count is 0.
  ENS_FICHIERS fichiers(count + 1);
  for (size_t i = 0; i <= count; ++i) {
    fichiers[i].nom = proto_name(i);
    if (i > 0) fichiers[i].parents.push_back(proto_name(0));
    add_slots(rng, 12, 15, fichiers[i]);
  }
  return fichiers;
}

}  // namespace protodiag
