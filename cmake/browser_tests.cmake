# The page in real browsers (tests/browser, label "browser"): node's test
# runner drives headless Chromium and Firefox through puppeteer-core on pages
# the built binary writes, one test a browser (browser-chromium,
# browser-firefox). Where a browser, node or puppeteer-core (npm ci) is
# missing, the test is reported as skipped, and configuring says why.
find_program(PROTODIAG_NODE node)
set(browser_names chromium firefox)
set(browser_programs_chromium chromium)
set(browser_programs_firefox firefox-esr firefox)
set(browser_settings_chromium PROTODIAG_CHROMIUM)
set(browser_settings_firefox PROTODIAG_FIREFOX)

foreach(name IN LISTS browser_names)
  set(reason "")
  if(NOT PROTODIAG_NODE)
    set(reason "node not found (apt-get install nodejs npm)")
  elseif(NOT EXISTS ${CMAKE_SOURCE_DIR}/node_modules/puppeteer-core/package.json)
    set(reason "puppeteer-core is not installed (npm ci in the source tree)")
  elseif(NOT DEFINED ENV{${browser_settings_${name}}})
    unset(browser_found CACHE)
    find_program(browser_found NAMES ${browser_programs_${name}} NO_CACHE)
    if(NOT browser_found)
      list(JOIN browser_programs_${name} " or " wanted)
      list(GET browser_programs_${name} 0 package)
      set(reason "no ${wanted} on PATH (apt-get install ${package})")
    endif()
  endif()
  if(reason)
    message(STATUS "Browser tests in ${name} will be skipped: ${reason}")
  else()
    message(STATUS "Browser tests in ${name}: on")
  endif()
  if(NOT PROTODIAG_NODE)
    # Nothing can say why at test time: a test that only reports the skip.
    add_test(NAME browser-${name} COMMAND ${CMAKE_COMMAND} -E echo "browser tests in ${name} skipped: ${reason}")
    set_tests_properties(browser-${name} PROPERTIES LABELS browser SKIP_REGULAR_EXPRESSION "skipped")
    continue()
  endif()
  add_test(NAME browser-${name}
    COMMAND ${PROTODIAG_NODE} tests/browser/run.mjs ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(browser-${name} PROPERTIES
    LABELS browser
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PROTODIAG_BINARY=$<TARGET_FILE:protodiag>;PROTODIAG_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()

# The page's family layout, fuzzed from node for a fixed number of random
# models (fuzz/family_layout_fuzz.mjs; fuzz/smoke.sh runs it longer).
if(PROTODIAG_NODE)
  add_test(NAME fuzz-family-layout
    COMMAND ${PROTODIAG_NODE} fuzz/family_layout_fuzz.mjs 3000
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz-family-layout PROPERTIES LABELS unit TIMEOUT 120)
endif()
