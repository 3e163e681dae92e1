// One loaded source file to one FICHIER.
#ifndef PROTODIAG_PARSER_PARSE_SOURCE_H_
#define PROTODIAG_PARSER_PARSE_SOURCE_H_

#include "model/model.h"

namespace protodiag {

// Takes the file's bytes as read, appends a line feed, lower-cases A-Z,
// cleans the text, and extracts name (upper-cased), parents and slots with
// the option flags of `parsing`. parsing.contenu holds the cleaned text after.
FICHIER parse_source_text(PARSING& parsing, STRING text);

}  // namespace protodiag

#endif  // PROTODIAG_PARSER_PARSE_SOURCE_H_
