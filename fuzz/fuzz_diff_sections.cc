// Differential fuzz target: section cutting and slot parsing against their
// straightforward forms, on a cleaned source text. The input's first line
// names one more section to cut (any bytes, up to 16); the rest is the text.
// Compared: get_section for the fixed names, the empty name, that extra name
// and the prototype's own name; then the methods and attributes under the
// three option settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "model/model.h"
#include "parser/get_section.h"
#include "parser/get_section_reference.h"
#include "parser/header.h"
#include "parser/nettoie_source.h"
#include "parser/slots.h"
#include "parser/slots_reference.h"
#include "support/byte_string.h"
#include "testing/fichier_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace protodiag;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t line_end = input.find('\n');
  std::string extra;
  if (line_end != std::string_view::npos && line_end <= 16) {
    extra = input.substr(0, line_end);
    input.remove_prefix(line_end + 1);
  }
  PARSING parsing;
  parsing.contenu.assign(input);
  parsing.contenu.push_back('\n');
  to_lower_ascii(parsing.contenu);
  nettoie_source(parsing);

  const STRING nom = get_nom(parsing);
  for (std::string_view name :
       {std::string_view("HEADER"), std::string_view("INHERIT"), std::string_view("public"),
        std::string_view("private"), std::string_view(), std::string_view(extra),
        std::string_view(nom)}) {
    fuzz::require_same("get_section \"" + quote_bytes(name) + "\"", get_section(parsing, name),
                       get_section_reference(parsing, name));
  }
  for (int setting = 0; setting < 3; ++setting) {
    parsing.option = setting == 1;
    parsing.ou = setting == 2;
    const std::string label = " with setting " + std::to_string(setting);
    fuzz::require_same("parse_methodes" + label, dump_methodes(parse_methodes(parsing, nom)),
                       dump_methodes(parse_methodes_reference(parsing, nom)));
    fuzz::require_same("parse_attributs" + label, dump_attributs(parse_attributs(parsing, nom)),
                       dump_attributs(parse_attributs_reference(parsing, nom)));
  }
  return 0;
}
