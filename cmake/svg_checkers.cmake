# The end-to-end and huge tests also check the documents they get with
# xmllint and rsvg-convert. Where one is not on PATH those tests say skipped
# (tests/e2e_util.h, skip_for_missing_svg_checkers), and configuring says so
# in one line.
set(svg_checker_packages_xmllint libxml2-utils)
set(svg_checker_packages_rsvg-convert librsvg2-bin)
foreach(checker xmllint rsvg-convert)
  find_program(checker_found ${checker} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT checker_found)
    message(STATUS "Tests that check SVG with ${checker} will be skipped: ${checker} is not on PATH "
                   "(apt-get install ${svg_checker_packages_${checker}})")
  endif()
endforeach()
