// Differential fuzz target: the one-pass cleaning of a loaded source text
// against the form that changes the text in place at every removal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "model/model.h"
#include "parser/nettoie_source.h"
#include "parser/nettoie_source_reference.h"
#include "support/byte_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  // The text as loading leaves it: a line feed appended, A-Z lowered.
  PARSING fast;
  fast.contenu.assign(reinterpret_cast<const char*>(data), size);
  fast.contenu.push_back('\n');
  to_lower_ascii(fast.contenu);
  PARSING reference = fast;
  nettoie_source(fast);
  nettoie_source_reference(reference);
  fuzz::require_same("nettoie_source", fast.contenu, reference.contenu);
  return 0;
}
