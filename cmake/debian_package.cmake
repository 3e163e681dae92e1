# The Debian package, made from a build directory with `cpack -G DEB`: the
# binary and the compressed manual page under /usr, named and versioned from
# the project.
set(PROTODIAG_MAINTAINER "protodiag maintainers <maintainers@users.noreply.c-seed-a2c52ef5.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME protodiag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PROTODIAG_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PROTODIAG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "class diagram of a tree of prototype sources, as SVG or an explorable HTML page")
# The long description, one line of the control file per line here.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "protodiag walks a directory, reads every file whose name ends in .li,\n"
  "takes from each the prototype's name, its parents and its slots\n"
  "(attributes and methods), lays the boxes out parents above children,\n"
  "routes the inheritance arrows around the boxes in their way, and writes\n"
  "either one SVG document that any browser or vector editor opens, or one\n"
  "self-contained HTML page to explore in a browser: pan and zoom, search,\n"
  "a prototype's family on its own, the hierarchy and folder outlines, and\n"
  "an address that selects a prototype.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# The shared libraries the binary needs, with their versions, when the
# packaging tools can tell; otherwise the three a C++ program needs.
find_program(PROTODIAG_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PROTODIAG_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

include(CPack)
