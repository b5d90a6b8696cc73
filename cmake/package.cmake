# SPDX-License-Identifier: MIT
# `cpack -G DEB` (scripts/package): a Debian package of what `cmake --install` installs, its
# library dependencies found by dpkg-shlibdeps. Also the files Debian asks of every package in
# its doc folder: copyright (machine-readable) and a compressed changelog.
set(TS_PACKAGE_MAINTAINER "The Throttlestorm developers <throttlestorm@users.noreply.github.com>"
  CACHE STRING "The package's Maintainer field")

configure_file(${PROJECT_SOURCE_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/copyright COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9nf -k ${PROJECT_BINARY_DIR}/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/changelog COMMENT "Compressing the changelog" VERBATIM)
add_custom_target(ts_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME throttlestorm)
set(CPACK_PACKAGE_VENDOR "The Throttlestorm developers")
set(CPACK_PACKAGE_CONTACT "${TS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "motorbike combat racer on an endless road")
# CPack indents each line of the long description by one space, as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION "Ride an endless road through traffic, weave between lanes, brake
and boost, and fire the bike's turret gun at enemy riders, enemy cars and a
police helicopter while dodging barrels and barricades. Endless rides,
missions with their own objectives and head-to-head races; coins collected
in races buy bikes, each with its own gun. Keyboard, mouse and game pad
controls.")
# Under /usr whatever the build's own prefix: the game finds its data relative to its binary.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the font every text is drawn in, and the GL library SDL opens at
# run time (which brings Mesa's drivers).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Only the game: the tests and benchmarks have no install rules.
set(CPACK_GENERATOR DEB)
include(CPack)
