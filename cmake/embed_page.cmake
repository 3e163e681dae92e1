# Makes the page's fixed bytes from its source files, at build time:
#
#   cmake -DPAGE_DIR=<src/page/app> -DPAGE_MAIN=start.js -DOUTPUT=<page_assets.cc>
#         [-DNAMES_BASE=<source tree>] [-DSCRIPT_OUTPUT=<file>] -P embed_page.cmake
#
# The script is made from the ES modules of PAGE_DIR, from PAGE_MAIN down the
# imports (page_modules.cmake), with no tool but CMake; SCRIPT_OUTPUT, when
# set, gets a copy of it. Messages name files by their path from NAMES_BASE
# (default: PAGE_DIR). page.html, in PAGE_DIR, holds five markers. @STYLE@
# and @SCRIPT@ take the text of page.css and that script, @STYLE_HASH@ and
# @SCRIPT_HASH@ their SHA-256 as the Content-Security-Policy writes it
# ("sha256-" and the base64 of the digest), and @DATA@ is where the run writes
# the data block: the result is cut there into kPageBeforeData and
# kPageAfterData (page/page_assets.h). The markers are replaced in one walk
# over the markup, so whatever the style and the script hold is copied as it
# is. The bytes go into the C++ source as hex escapes, so no content can end
# the literal early.

cmake_minimum_required(VERSION 3.25)

foreach(var PAGE_DIR PAGE_MAIN OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_page.cmake: ${var} is not set")
  endif()
endforeach()

# An end tag in a text would close its element early, whatever the case of
# its letters.
function(refuse_end_tag text tag path)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</${tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${path} holds \"</${tag}\" (offset ${at}): it would end the ${tag} element")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/page_modules.cmake)

if(NOT DEFINED NAMES_BASE)
  set(NAMES_BASE "${PAGE_DIR}")
endif()
cmake_path(ABSOLUTE_PATH PAGE_DIR NORMALIZE)
cmake_path(ABSOLUTE_PATH NAMES_BASE NORMALIZE)
file(READ "${PAGE_DIR}/page.html" markup)
file(READ "${PAGE_DIR}/page.css" style)
refuse_end_tag("${style}" style "${PAGE_DIR}/page.css")

# Each module is refused on its own as it is read; the joints too.
page_script("${PAGE_DIR}" "${PAGE_MAIN}" "${NAMES_BASE}" script)
refuse_end_tag("${script}" script "the page's script")
if(DEFINED SCRIPT_OUTPUT)
  file(WRITE "${SCRIPT_OUTPUT}" "${script}")
endif()

# The base64 of the bytes a string of hex digits stands for.
function(hex_to_base64 hex out_var)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(i 0)
  while(i LESS length)
    math(EXPR left "${length} - ${i}")
    if(left GREATER_EQUAL 6)
      set(take 6)
      set(chars 4)
      set(pad "")
    elseif(left EQUAL 4)
      set(take 4)
      set(chars 3)
      set(pad "=")
    else()
      set(take 2)
      set(chars 2)
      set(pad "==")
    endif()
    string(SUBSTRING "${hex}" ${i} ${take} group)
    # Left-align the group's bits on 24.
    math(EXPR shift "(6 - ${take}) * 4")
    math(EXPR bits "0x${group} << ${shift}")
    foreach(k RANGE 1 ${chars})
      math(EXPR index "(${bits} >> (24 - 6 * ${k})) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 c)
      string(APPEND result "${c}")
    endforeach()
    string(APPEND result "${pad}")
    math(EXPR i "${i} + ${take}")
  endwhile()
  set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

function(csp_hash text out_var)
  string(SHA256 digest "${text}")
  hex_to_base64("${digest}" b64)
  set(${out_var} "sha256-${b64}" PARENT_SCOPE)
endfunction()

csp_hash("${style}" style_hash)
csp_hash("${script}" script_hash)

# One walk over the markup: at each step the nearest marker is replaced and
# the walk goes on after it, never over text it has put in.
set(markers @STYLE_HASH@ @SCRIPT_HASH@ @STYLE@ @SCRIPT@ @DATA@)
set(value_STYLE_HASH "${style_hash}")
set(value_SCRIPT_HASH "${script_hash}")
set(value_STYLE "${style}")
set(value_SCRIPT "${script}")
set(before "")
set(after "")
set(part before)
set(data_markers 0)
set(rest "${markup}")
while(TRUE)
  set(nearest -1)
  set(nearest_marker "")
  foreach(marker IN LISTS markers)
    string(FIND "${rest}" "${marker}" at)
    if(NOT at EQUAL -1 AND (nearest EQUAL -1 OR at LESS nearest))
      set(nearest ${at})
      set(nearest_marker ${marker})
    endif()
  endforeach()
  if(nearest EQUAL -1)
    string(APPEND ${part} "${rest}")
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${nearest} literal)
  string(APPEND ${part} "${literal}")
  if(nearest_marker STREQUAL "@DATA@")
    math(EXPR data_markers "${data_markers} + 1")
    set(part after)
  else()
    string(REPLACE "@" "" key "${nearest_marker}")
    string(APPEND ${part} "${value_${key}}")
  endif()
  string(LENGTH "${nearest_marker}" marker_length)
  math(EXPR next "${nearest} + ${marker_length}")
  string(SUBSTRING "${rest}" ${next} -1 rest)
endwhile()
if(NOT data_markers EQUAL 1)
  message(FATAL_ERROR "${PAGE_DIR}/page.html must hold @DATA@ once (it holds it ${data_markers} times)")
endif()

# The C++ text of a byte string: adjacent literals of 32 hex escapes each.
function(cxx_literal text out_var)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REPEAT "." 128 line)
  string(REGEX REPLACE "(${line})" "\\1\"\n    \"" escaped "${escaped}")
  set(${out_var} "    \"${escaped}\"" PARENT_SCOPE)
endfunction()

cxx_literal("${before}" before_literal)
cxx_literal("${after}" after_literal)

set(source "// Made by cmake/embed_page.cmake from src/page/app/: page.html, page.css and the modules.
#include \"page/page_assets.h\"

namespace protodiag {
namespace {

constexpr char kBefore[] =
${before_literal};
constexpr char kAfter[] =
${after_literal};

}  // namespace

const std::string_view kPageBeforeData(kBefore, sizeof kBefore - 1);
const std::string_view kPageAfterData(kAfter, sizeof kAfter - 1);

}  // namespace protodiag
")
file(WRITE "${OUTPUT}" "${source}")
