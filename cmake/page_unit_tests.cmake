# The page's modules under node's own test runner (label "unit"): each
# src/page/app/NAME_test.js (test page-NAME) imports the module it tests
# directly, tests/page_modules_test.mjs (page-modules) runs the build's
# joining of the modules on small trees of them, and
# lint/page_modules_test.mjs (page-lint-rules) the ESLint rules that say
# the same. Where node is missing or too old (browser_tests.cmake, included
# before, finds it), each is reported as skipped, saying why.
if(node_reason)
  message(STATUS "Page unit tests will be skipped: ${node_reason}")
endif()

function(page_unit_test name file)
  if(node_reason)
    add_skipped_test(${name} unit "${node_reason}")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${PROTODIAG_NODE} --test ${file} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 120 ENVIRONMENT "PROTODIAG_CMAKE=${CMAKE_COMMAND}")
endfunction()

file(GLOB page_module_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/page/app/*_test.js)
foreach(file IN LISTS page_module_tests)
  get_filename_component(stem ${file} NAME_WE)
  string(REGEX REPLACE "_test$" "" stem ${stem})
  string(REPLACE "_" "-" stem ${stem})
  page_unit_test(page-${stem} ${file})
endforeach()
page_unit_test(page-modules ${CMAKE_SOURCE_DIR}/tests/page_modules_test.mjs)
# The ESLint rules that say what the build refuses need ESLint (npm ci).
if(NOT node_reason AND NOT EXISTS ${CMAKE_SOURCE_DIR}/node_modules/eslint/package.json)
  add_skipped_test(page-lint-rules unit "ESLint is not installed (npm ci in the source tree)")
else()
  page_unit_test(page-lint-rules ${CMAKE_SOURCE_DIR}/lint/page_modules_test.mjs)
endif()
