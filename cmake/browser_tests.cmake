# The page in real browsers (tests/browser, label "browser"): node's test
# runner drives headless Chromium and Firefox through puppeteer-core on pages
# the built binary writes, one test a browser (browser-chromium,
# browser-firefox). Where a browser, node (or a recent enough one) or
# puppeteer-core (npm ci) is missing, the test is reported as skipped, and
# configuring says why.
find_program(PROTODIAG_NODE node)

# The oldest node the page's checks run on (ESLint's minimum; the browser
# runner and puppeteer-core need less). package.json's engines say the same.
set(node_minimum 18.18)
set(node_reason "")
if(NOT PROTODIAG_NODE)
  set(node_reason "node not found (apt-get install nodejs npm)")
else()
  execute_process(COMMAND ${PROTODIAG_NODE} --version OUTPUT_VARIABLE node_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE node_status)
  string(REGEX REPLACE "^v" "" node_version "${node_version}")
  if(NOT node_status EQUAL 0 OR NOT node_version MATCHES "^[0-9]+\\.[0-9]+")
    set(node_reason "${PROTODIAG_NODE} --version does not answer")
  elseif(node_version VERSION_LESS node_minimum)
    string(CONCAT node_reason "node ${node_version} is older than ${node_minimum}, the oldest the "
                  "tests run on (Debian 12 and 13: apt-get install nodejs npm)")
  endif()
endif()

# A test that cannot run, reported as skipped with its reason: nothing can
# say why at test time.
function(add_skipped_test name label reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_REGULAR_EXPRESSION "skipped: ")
endfunction()

# Each browser's test files run in a pool of this many at once, and ctest
# counts that many CPUs for the test, so that on a small machine the two
# browsers and the other tests do not crowd each other past the timeout.
cmake_host_system_information(RESULT host_cpus QUERY NUMBER_OF_LOGICAL_CORES)
set(browser_jobs 4)
if(host_cpus LESS browser_jobs)
  set(browser_jobs ${host_cpus})
endif()
set(browser_names chromium firefox)
set(browser_programs_chromium chromium)
set(browser_programs_firefox firefox-esr firefox)
set(browser_settings_chromium PROTODIAG_CHROMIUM)
set(browser_settings_firefox PROTODIAG_FIREFOX)

foreach(name IN LISTS browser_names)
  set(reason "${node_reason}")
  if(NOT reason AND NOT EXISTS ${CMAKE_SOURCE_DIR}/node_modules/puppeteer-core/package.json)
    set(reason "puppeteer-core is not installed (npm ci in the source tree)")
  elseif(NOT reason AND NOT DEFINED ENV{${browser_settings_${name}}})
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
  if(node_reason)
    add_skipped_test(browser-${name} browser "${node_reason}")
    continue()
  endif()
  add_test(NAME browser-${name}
    COMMAND ${PROTODIAG_NODE} tests/browser/run.mjs ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(browser-${name} PROPERTIES
    LABELS browser
    TIMEOUT 300
    PROCESSORS ${browser_jobs}
    SKIP_RETURN_CODE 77
    ENVIRONMENT "PROTODIAG_BINARY=$<TARGET_FILE:protodiag>;PROTODIAG_SOURCE_DIR=${CMAKE_SOURCE_DIR};PROTODIAG_BROWSER_JOBS=${browser_jobs}")
endforeach()

# The page's family layout, fuzzed from node for a fixed number of random
# models (fuzz/family_layout_fuzz.mjs; fuzz/smoke.sh runs it longer).
if(node_reason)
  message(STATUS "The fuzzing of the page's family layout will be skipped: ${node_reason}")
  add_skipped_test(fuzz-family-layout unit "${node_reason}")
else()
  add_test(NAME fuzz-family-layout
    COMMAND ${PROTODIAG_NODE} fuzz/family_layout_fuzz.mjs 3000
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz-family-layout PROPERTIES LABELS unit TIMEOUT 120)
endif()
