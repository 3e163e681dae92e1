#include "svg/ecrire_svg.h"

namespace protodiag {

Status ecrire_svg(SVG_CREATOR& creator, FileSystem& fs) { return Status::ok(); }

}  // namespace protodiag
