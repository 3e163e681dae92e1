# The manual page: docs/protodiag.1.in with the project's version put in its
# footer, compressed as Debian ships manual pages (gzip -9n: no name, no time
# stamp, so the same page gives the same bytes), installed to man1.
configure_file(${CMAKE_SOURCE_DIR}/docs/protodiag.1.in ${CMAKE_BINARY_DIR}/protodiag.1 @ONLY)

find_program(PROTODIAG_GZIP gzip)
if(PROTODIAG_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/protodiag.1.gz
    COMMAND ${PROTODIAG_GZIP} -9nkf ${CMAKE_BINARY_DIR}/protodiag.1
    DEPENDS ${CMAKE_BINARY_DIR}/protodiag.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/protodiag.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/protodiag.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "gzip not found: the manual page is installed uncompressed")
  install(FILES ${CMAKE_BINARY_DIR}/protodiag.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
