# The two Debian packages made from one build: orvane-slide (the batch
# command and its manual page, made from its --help), which needs no window
# system, and orvane (the dialog, its desktop entry, icon and manual page). The
# install rules put each file in the component of its package (slide or
# dialog); CPack's DEB generator, set up here, writes one package for each, so
# that `cpack --config <build>/CPackConfig.cmake` (scripts/package-deb) writes
# orvane-slide_<version>_amd64.deb and orvane_<version>_amd64.deb from what
# `cmake --install` installs.
include(GNUInstallDirs)

set(ORVANE_PACKAGING_DIR ${ORVANE_SOURCE_ROOT}/packaging)
set(ORVANE_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ORVANE_PACKAGING_OUT})

# The manual pages are dated by the last commit, not by the day they are
# built, so that the same source gives the same pages (the SOURCE_DATE_EPOCH
# of reproducible builds). One given in the environment wins; a tree that is
# no git checkout dates them on the day of the build.
set(ORVANE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ORVANE_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${ORVANE_SOURCE_ROOT}
                    OUTPUT_VARIABLE ORVANE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${ORVANE_SOURCE_ROOT}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A new commit configures again, and so dates the pages again.
    if(EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT ORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  string(TIMESTAMP ORVANE_SOURCE_DATE_EPOCH "%s" UTC)
endif()
# help2man writes the month and year of SOURCE_DATE_EPOCH; the dialog's page
# says the same. string(TIMESTAMP) reads the epoch from the environment too.
set(given_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${ORVANE_SOURCE_DATE_EPOCH})
string(TIMESTAMP ORVANE_MAN_DATE "%B %Y" UTC)
if(given_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${given_epoch}")
endif()
# Written only when it changes: a new date makes orvane-slide's page again.
set(source_date ${ORVANE_PACKAGING_OUT}/source-date-epoch)
file(CONFIGURE OUTPUT ${source_date} CONTENT "${ORVANE_SOURCE_DATE_EPOCH}\n")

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
          SOURCE_DATE_EPOCH=${ORVANE_SOURCE_DATE_EPOCH} ${ORVANE_HELP2MAN} --no-info --section=1
          "--name=slide an equirectangular map to another latitude"
          --output=${slide_man} $<TARGET_FILE:orvane-slide>
  DEPENDS orvane-slide ${source_date}
  COMMENT "Writing orvane-slide's manual page from its --help"
  VERBATIM)
orvane_gzip(${slide_man})
# The dialog takes no arguments and has no --help: its page is written by hand.
set(dialog_man ${ORVANE_PACKAGING_OUT}/Orvane.1)
configure_file(${ORVANE_PACKAGING_DIR}/Orvane.1.in ${dialog_man} @ONLY)
orvane_gzip(${dialog_man})
install(FILES ${slide_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT slide)
install(FILES ${dialog_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT dialog)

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
# in a folder named as the package is. The project packages itself, so the
# packages are native ones (their version has no Debian revision) and Debian
# names the changelog changelog.gz, not changelog.Debian.gz. Both packages come
# from one source and share its changelog.
set(changelog ${ORVANE_PACKAGING_OUT}/changelog)
configure_file(${ORVANE_PACKAGING_DIR}/changelog ${changelog} COPYONLY)
orvane_gzip(${changelog})
install(FILES ${ORVANE_PACKAGING_DIR}/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvane-slide COMPONENT slide)
install(FILES ${ORVANE_PACKAGING_DIR}/copyright ${changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvane COMPONENT dialog)

add_custom_target(orvane_package_files ALL DEPENDS ${slide_man}.gz ${dialog_man}.gz ${changelog}.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL slide dialog)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${ORVANE_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvane maintainers <maintainers@users.noreply.c-seed-68ac061b.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE orvane)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's description starts with its own summary line; CPack would put
# a summary it is given in front of both, so it keeps its own default one,
# which it leaves out.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
# Every package's dependencies on libraries come from dpkg-shlibdeps, run on
# that package's own programs: the command's are the picture libraries alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_SLIDE_PACKAGE_NAME orvane-slide)
# The command opens libproj itself when a job reads a coordinate system
# (codec/geo/ProjFunctions.cpp), so dpkg-shlibdeps does not see it: its
# package, as Debian names it after its soname, at the version built against.
string(REGEX REPLACE "^(lib.+)\\.so\\.([0-9]+)$" "\\1\\2" _proj_package "${ORVANE_PROJ_SONAME}")
set(CPACK_DEBIAN_SLIDE_PACKAGE_DEPENDS "${_proj_package} (>= ${ORVANE_PROJ_VERSION})")
set(CPACK_DEBIAN_SLIDE_DESCRIPTION "slide equirectangular maps to another latitude, in batch
orvane-slide moves a map in equirectangular projection from one band of
latitudes to another: the top edge of the picture goes to a new latitude, and
every row is rescaled by cos(input latitude) / cos(output latitude), so that
it keeps its true length on the sphere.
.
It reads BMP, JPEG, PNG, GIF, ICO, TIFF, WebP and TGA pictures and writes
BMP, PNG, TIFF or JPEG, the format the output file's extension names. PNG
and TIFF keep the picture's own samples: 16-bit height maps, and in TIFF
signed 16-bit and 32-bit float elevation rasters, grey or colour. A map
stored row by row is read, slid and written a band of rows at a time, in a
few MiB whatever its size. Latitudes not typed come from the map's
georeference (GeoTIFF tags, GDAL's sidecar, a world file), its coordinate
system read by PROJ. It needs no display: it is made for scripts, servers
and many maps at once.")

set(CPACK_DEBIAN_DIALOG_PACKAGE_NAME orvane)
set(CPACK_DEBIAN_DIALOG_DESCRIPTION "slide an equirectangular map to another latitude, with a preview
Orvane is a dialog that moves a map in equirectangular projection from one
band of latitudes to another: the top edge of the picture goes to a new
latitude, and every row is rescaled by cos(input latitude) / cos(output
latitude), so that it keeps its true length on the sphere.
.
It reads BMP, JPEG, PNG, GIF, ICO, TIFF, WebP and TGA pictures, previews
the slid map beside the latitudes typed, and writes it as a BMP file. The
batch command, which also writes PNG, TIFF and JPEG, is in the package
orvane-slide.")
# Beside the libraries dpkg-shlibdeps finds, what Qt loads at run time, which
# no linker sees: the window-system plugins the dialog opens its window with
# (qt6-qpa-plugins: X11; Wayland sessions may use qt6-wayland's instead). The
# dialog does not run the batch command; most who slide one map slide many.
set(CPACK_DEBIAN_DIALOG_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_DIALOG_PACKAGE_RECOMMENDS "qt6-wayland, orvane-slide")
include(CPack)
