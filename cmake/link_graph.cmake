# What each target of the top directory links and is built from, as given to
# CMake, for tools/check_layers.py: BUILD_DIR/link_graph.txt holds one line a
# target and property, "TARGET<tab>PROPERTY<tab>VALUE;VALUE...".
get_property(link_graph_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(link_graph "")
foreach(target IN LISTS link_graph_targets)
  foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES)
    get_target_property(values ${target} ${property})
    if(NOT values)
      set(values "")
    endif()
    string(APPEND link_graph "${target}\t${property}\t${values}\n")
  endforeach()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/link_graph.txt "${link_graph}")

# The check itself, among the unit tests, where a Python interpreter is found.
if(PROTODIAG_TESTS AND NOT PROTODIAG_THREAD_TESTS)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    add_test(NAME layers
             COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${CMAKE_BINARY_DIR})
    set_tests_properties(layers PROPERTIES LABELS unit)
  else()
    message(STATUS "The layers check will be skipped: no Python 3 interpreter (apt-get install python3)")
    add_skipped_test(layers unit "no Python 3 interpreter (apt-get install python3)")
  endif()
endif()
