# The page in a real browser (tests/browser, label "browser"): node's test
# runner drives headless Chromium through playwright-core on pages the built
# binary writes. Registered where node is found; the tests themselves say in
# one line that they were skipped where chromium or node_modules/ (npm ci) is
# missing.
find_program(PROTODIAG_NODE node)
if(NOT PROTODIAG_NODE)
  message(STATUS "Browser tests off: node not found (apt-get install nodejs npm chromium, then npm ci)")
  return()
endif()
file(GLOB browser_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/browser/*.test.mjs)
add_test(NAME browser
  COMMAND ${PROTODIAG_NODE} --test --test-concurrency=4 ${browser_tests}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(browser PROPERTIES
  LABELS browser
  TIMEOUT 300
  ENVIRONMENT "PROTODIAG_BINARY=$<TARGET_FILE:protodiag>;PROTODIAG_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
