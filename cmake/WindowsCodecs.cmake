# The picture libraries for the Windows build, and PROJ: the ones the Linux command
# links, from Debian 12's source packages of the versions installed here, built
# static by scripts/windows-libs into a prefix of the build folder's own (or
# the prefix given as ORVANE_WINDOWS_LIBS_PREFIX, which must have been made by
# that script). Each is an imported target of the name the Linux build's
# find_package or pkg_check_modules gives it, so that the same CMake files
# link them; those calls then find these, and the static libraries each one
# needs come along with it.
set(ORVANE_WINDOWS_LIBS_PREFIX "" CACHE PATH
    "A prefix made by scripts/windows-libs; empty: the script makes one in the build folder")
# Where the archive no longer serves a version the Linux build uses, the
# newest revision it serves of the same upstream release (the script says so).
set(_nearest OFF)
if("$ENV{ORVANE_WINDOWS_LIBS_NEAREST}" STREQUAL "1")
  set(_nearest ON)
endif()
option(ORVANE_WINDOWS_LIBS_NEAREST "scripts/windows-libs: the nearest revision the archive serves" ${_nearest})

if(ORVANE_WINDOWS_LIBS_PREFIX)
  set(_prefix ${ORVANE_WINDOWS_LIBS_PREFIX})
else()
  # Nothing to do but compare the versions once the libraries are built.
  set(_folder ${CMAKE_BINARY_DIR}/windows-libs)
  if(ORVANE_WINDOWS_LIBS_NEAREST)
    set(_nearest 1)
  else()
    set(_nearest 0)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ORVANE_WINDOWS_LIBS_NEAREST=${_nearest}
                          ${PROJECT_SOURCE_DIR}/scripts/windows-libs ${_folder} RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-libs could not make the Windows picture libraries (see above)")
  endif()
  set(_prefix ${_folder}/prefix)
  # A change of the recipe builds them again on the next build.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scripts/windows-libs)
endif()
if(NOT EXISTS ${_prefix}/built)
  message(FATAL_ERROR "${_prefix} is no prefix made by scripts/windows-libs")
endif()
file(STRINGS ${_prefix}/built _built)
list(JOIN _built ", " _built)
message(STATUS "Windows picture libraries in ${_prefix}: ${_built}")

# name: the static library's file name; then the targets it needs.
function(_orvane_windows_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${_prefix}/lib/${file}
                        INTERFACE_INCLUDE_DIRECTORIES ${_prefix}/include INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

find_package(Threads REQUIRED)
add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION /usr/${ORVANE_MINGW_PREFIX}/lib/libz.a
                      INTERFACE_INCLUDE_DIRECTORIES /usr/${ORVANE_MINGW_PREFIX}/include)
_orvane_windows_library(JPEG::JPEG libjpeg.a)
_orvane_windows_library(PNG::PNG libpng16.a ZLIB::ZLIB)
_orvane_windows_library(GIF::GIF libgif.a)
_orvane_windows_library(PkgConfig::DEFLATE libdeflate.a)
_orvane_windows_library(orvane_windows_webp libwebp.a Threads::Threads)
_orvane_windows_library(orvane_windows_webpdemux libwebpdemux.a orvane_windows_webp)
add_library(PkgConfig::WEBP INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::WEBP PROPERTIES INTERFACE_LINK_LIBRARIES "orvane_windows_webpdemux;orvane_windows_webp")
_orvane_windows_library(orvane_windows_zstd libzstd.a Threads::Threads)
_orvane_windows_library(orvane_windows_lzma liblzma.a Threads::Threads)
_orvane_windows_library(orvane_windows_jbig libjbig.a)
_orvane_windows_library(orvane_windows_lerc libLerc.a)
# libtiff with every codec the Linux one has.
_orvane_windows_library(TIFF::TIFF libtiff.a PkgConfig::DEFLATE ZLIB::ZLIB JPEG::JPEG orvane_windows_jbig orvane_windows_lerc
                        orvane_windows_lzma orvane_windows_zstd orvane_windows_webp)
# PROJ over SQLite, static: PROJ_DLL empty, as PROJ's own static build
# declares its functions, and the system libraries that PROJ's file manager
# calls for the user's folders. SQLite's target is named as CMake's
# FindSQLite3 names it.
_orvane_windows_library(SQLite::SQLite3 libsqlite3.a Threads::Threads)
_orvane_windows_library(PROJ::proj libproj.a SQLite::SQLite3 Threads::Threads ole32 shell32)
set_target_properties(PROJ::proj PROPERTIES INTERFACE_COMPILE_DEFINITIONS PROJ_DLL=)
# The proj.db that PROJ's build made, of the same version: the database the
# Windows programs carry inside (codec/geo/win32/ProjDatabase.cpp).
set(ORVANE_WINDOWS_PROJ_DATABASE ${_prefix}/share/proj/proj.db)
if(NOT EXISTS ${ORVANE_WINDOWS_PROJ_DATABASE})
  message(FATAL_ERROR "${_prefix} has no proj.db: an older scripts/windows-libs made it, without PROJ")
endif()

# What find_package and pkg_check_modules look for, pointed at the same files.
set(ZLIB_LIBRARY /usr/${ORVANE_MINGW_PREFIX}/lib/libz.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR /usr/${ORVANE_MINGW_PREFIX}/include CACHE PATH "" FORCE)
foreach(_library JPEG:libjpeg.a PNG:libpng16.a GIF:libgif.a TIFF:libtiff.a)
  string(REPLACE ":" ";" _library ${_library})
  list(GET _library 0 _name)
  list(GET _library 1 _file)
  set(${_name}_LIBRARY ${_prefix}/lib/${_file} CACHE FILEPATH "" FORCE)
  set(${_name}_INCLUDE_DIR ${_prefix}/include CACHE PATH "" FORCE)
endforeach()
set(PNG_PNG_INCLUDE_DIR ${_prefix}/include CACHE PATH "" FORCE)
# PROJ's own CMake package, for its version; it leaves the target above as it is.
set(PROJ_DIR ${_prefix}/lib/cmake/proj CACHE PATH "" FORCE)
set(ENV{PKG_CONFIG_LIBDIR} ${_prefix}/lib/pkgconfig)
