# The tests that run threads, the only ones of the ThreadSanitizer build
# (PROTODIAG_THREAD_TESTS, preset tsan; label "threads"): the walk's ordered
# work on threads and its fallbacks, the small stacks, the routing thread and
# its hand-over, the end-to-end tests (the real binary reads and parses on
# threads and routes ahead wherever it has more than one CPU), the thread
# limits, and the real binary on a generated tree of 3,000 prototypes in both
# layouts and to both outputs. The sanitizer's first report ends the process
# it comes from with status 66, so that the test fails: the tool itself ends
# with _Exit, which would skip the sanitizer's own exit status.
set(thread_test_properties LABELS threads ENVIRONMENT TSAN_OPTIONS=halt_on_error=1)
gtest_discover_tests(unit_walk DISCOVERY_TIMEOUT 60 PROPERTIES ${thread_test_properties})
gtest_discover_tests(unit_support TEST_FILTER "SmallThread.*" DISCOVERY_TIMEOUT 60
  PROPERTIES ${thread_test_properties})
gtest_discover_tests(unit_routing TEST_FILTER "ArrowRoutes.*" DISCOVERY_TIMEOUT 60
  PROPERTIES ${thread_test_properties})
gtest_discover_tests(unit_svg TEST_FILTER "EcrireSvg.SameBytesWithTheRoutingAhead"
  DISCOVERY_TIMEOUT 60 PROPERTIES ${thread_test_properties})
gtest_discover_tests(protodiag_e2e_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ${thread_test_properties})
gtest_discover_tests(protodiag_huge_tests TEST_FILTER "ThreadLimits.*" DISCOVERY_TIMEOUT 60
  PROPERTIES ${thread_test_properties} TIMEOUT 600)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(thread_tree ${CMAKE_BINARY_DIR}/tree3000)
add_test(NAME tree3000-clear COMMAND ${CMAKE_COMMAND} -E rm -rf ${thread_tree})
add_test(NAME tree3000-generate
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/bench/gen_tree.py --out ${thread_tree}
          --size 3000 --seed 1)
set_tests_properties(tree3000-clear PROPERTIES LABELS threads FIXTURES_SETUP tree3000_cleared)
set_tests_properties(tree3000-generate PROPERTIES
  LABELS threads FIXTURES_REQUIRED tree3000_cleared FIXTURES_SETUP tree3000)
foreach(layout IN ITEMS exact packed)
  foreach(output IN ITEMS svg html)
    add_test(NAME tree3000-${layout}-${output}
      COMMAND protodiag ${thread_tree} ${CMAKE_BINARY_DIR}/tree3000-${layout}.${output})
    set_tests_properties(tree3000-${layout}-${output} PROPERTIES
      LABELS threads FIXTURES_REQUIRED tree3000 TIMEOUT 600
      ENVIRONMENT "PROTODIAG_LAYOUT=${layout};TSAN_OPTIONS=halt_on_error=1")
  endforeach()
endforeach()
