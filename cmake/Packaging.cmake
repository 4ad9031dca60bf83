# The Debian package: orvane-slide's manual page (made from its --help), the
# documents Debian asks of every package, and CPack's DEB generator set up so
# that `cpack --config <build>/CPackConfig.cmake` (scripts/package-deb) writes
# orvane_<version>_amd64.deb from what `cmake --install` installs.
include(GNUInstallDirs)

set(ORVANE_PACKAGING_DIR ${ORVANE_SOURCE_ROOT}/packaging)
set(ORVANE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ORVANE_PACKAGING_OUT})

# Debian keeps manual pages and changelogs compressed. gzip -n stores no name
# or time, so the same text gives the same bytes; -k keeps the plain file.
find_program(ORVANE_GZIP gzip REQUIRED)
function(orvane_gzip plain)
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND ${ORVANE_GZIP} -9 -n -k -f ${plain}
    DEPENDS ${plain}
    COMMENT "Compressing ${plain}"
    VERBATIM)
endfunction()

# orvane-slide's manual page says what its --help says: help2man turns that
# text (and --version's line) into roff at every build.
find_program(ORVANE_HELP2MAN help2man REQUIRED)
set(slide_man ${ORVANE_PACKAGING_OUT}/orvane-slide.1)
add_custom_command(
  OUTPUT ${slide_man}
  # --help runs once and exits: a sanitizer build need not audit its lasting
  # allocations, and no window system is needed for it.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          ${ORVANE_HELP2MAN} --no-info --section=1
          "--name=slide an equirectangular map to another latitude"
          --output=${slide_man} $<TARGET_FILE:orvane-slide>
  DEPENDS orvane-slide
  COMMENT "Writing orvane-slide's manual page from its --help"
  VERBATIM)
orvane_gzip(${slide_man})
# The dialog takes no arguments and has no --help: its page is written by hand.
set(dialog_man ${ORVANE_PACKAGING_OUT}/Orvane.1)
configure_file(${ORVANE_PACKAGING_DIR}/Orvane.1.in ${dialog_man} @ONLY)
orvane_gzip(${dialog_man})
install(FILES ${slide_man}.gz ${dialog_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog's newest entry names the version the package is built as; a
# version in CMake with no entry of its own stops the configuration here.
file(STRINGS ${ORVANE_PACKAGING_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^orvane \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with an entry for orvane: ${newest}")
endif()
set(ORVANE_DEB_VERSION ${CMAKE_MATCH_1})
if(NOT ORVANE_DEB_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is ${ORVANE_DEB_VERSION}, the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top")
endif()

# The documents Debian asks of every package: its copyright and its changelog,
# in a folder named, as the package is, in lower case. The project packages
# itself, so the package is a native one (its version has no Debian revision)
# and Debian names its changelog changelog.gz, not changelog.Debian.gz.
set(changelog ${ORVANE_PACKAGING_OUT}/changelog)
configure_file(${ORVANE_PACKAGING_DIR}/changelog ${changelog} COPYONLY)
orvane_gzip(${changelog})
install(FILES ${ORVANE_PACKAGING_DIR}/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvane)

add_custom_target(orvane_package_files ALL DEPENDS ${slide_man}.gz ${dialog_man}.gz ${changelog}.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${ORVANE_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvane maintainers <maintainers@users.noreply.c-seed-68ac061b.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slide an equirectangular map to another latitude")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvane moves a map in equirectangular projection from one band of latitudes
to another: the top edge of the picture goes to a new latitude, and every row
is rescaled by cos(input latitude) / cos(output latitude), so that it keeps
its true length on the sphere. The result is written as a 32-bit BMP file.
.
The package holds the dialog Orvane, which previews the result, and the batch
command orvane-slide, for scripts and for many maps at once.")
# The libraries the programs link (the picture decoders' among them), found by
# dpkg-shlibdeps; beside them what Qt loads at run time, which no linker sees:
# the window-system plugins the dialog opens its window with (qt6-qpa-plugins:
# X11; Wayland sessions may use qt6-wayland's instead).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
