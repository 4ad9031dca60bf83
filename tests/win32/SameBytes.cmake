# orvane-slide.exe against the Linux orvane-slide: the same picture and the same
# latitudes must give the same files, byte for byte. First a map that the
# Linux command writes as a .bmp, slid to .bmp with several latitudes; then
# the maps MAPS_MAKER makes (tests/SameBytesMaps.cpp) to every format, each
# side writing into a folder of its own with the same relative paths, so
# that the files both write (OUTPUT and its sidecars) and the lines with
# which both refuse a damaged file are compared too.
#
# cmake -DLINUX_SLIDE=... -DWINDOWS_SLIDE=... -DEMULATOR=... -DMAP=... -DMAPS_MAKER=... -DWORK=... -P SameBytes.cmake
foreach(variable LINUX_SLIDE WINDOWS_SLIDE MAP MAPS_MAKER WORK)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS ${MAP})
  message(FATAL_ERROR "no map at ${MAP}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${LINUX_SLIDE} --lat-top 30 --lat-bottom -30 --out-lat-top 30 ${MAP} ${WORK}/map.bmp
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the Linux command cannot make the .bmp map (${result})")
endif()

# name, then the command's options, all separated by spaces
set(cases
  "defaults"
  "band_north --lat-top 60 --lat-bottom -60 --out-lat-top 70"
  "south_to_equator --lat-top -20 --lat-bottom -80 --out-lat-top 30"
  "two_threads --threads 2")
foreach(case IN LISTS cases)
  separate_arguments(parts UNIX_COMMAND "${case}")
  list(POP_FRONT parts name)
  execute_process(COMMAND ${LINUX_SLIDE} ${parts} ${WORK}/map.bmp ${WORK}/${name}.linux.bmp
                  RESULT_VARIABLE linux_exit)
  execute_process(COMMAND ${EMULATOR} ${WINDOWS_SLIDE} ${parts} ${WORK}/map.bmp ${WORK}/${name}.windows.bmp
                  RESULT_VARIABLE windows_exit)
  if(NOT linux_exit EQUAL 0 OR NOT windows_exit EQUAL 0)
    message(FATAL_ERROR "${name}: exit status ${linux_exit} on Linux, ${windows_exit} on Windows")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.linux.bmp ${WORK}/${name}.windows.bmp
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${name}: the Windows command wrote other bytes than the Linux one")
  endif()
  file(SIZE ${WORK}/${name}.windows.bmp size)
  message(STATUS "${name}: ${size} bytes, the same on both")
endforeach()

# An OUTPUT that is INPUT itself is refused by both, the command line's status,
# and INPUT stays as it was.
file(SHA256 ${WORK}/map.bmp before)
foreach(side LINUX WINDOWS)
  set(command ${${side}_SLIDE})
  if(side STREQUAL WINDOWS)
    set(command ${EMULATOR} ${command})
  endif()
  execute_process(COMMAND ${command} ${WORK}/map.bmp ${WORK}/map.bmp RESULT_VARIABLE status ERROR_VARIABLE line)
  file(SHA256 ${WORK}/map.bmp after)
  if(NOT status EQUAL 2 OR NOT after STREQUAL before)
    message(FATAL_ERROR "OUTPUT as INPUT on ${side}: exit status ${status}, INPUT changed: ${line}")
  endif()
endforeach()
message(STATUS "OUTPUT as INPUT: refused on both, INPUT unchanged")

file(MAKE_DIRECTORY ${WORK}/maps)
execute_process(COMMAND ${MAPS_MAKER} ${WORK}/maps RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the maps cannot be made (${result})")
endif()
# Names beyond ASCII, UTF-8 on both command lines: a map, one with its world
# file, whose slid sidecar is named from OUTPUT, and an interlaced PNG, which
# both read whole, with the same decoder.
file(COPY_FILE ${WORK}/maps/jpeg444.jpg "${WORK}/maps/carte-été.jpg")
file(COPY_FILE ${WORK}/maps/grey16.png "${WORK}/maps/relief-ü.png")
file(COPY_FILE ${WORK}/maps/grey16.pgw "${WORK}/maps/relief-ü.pgw")
file(COPY_FILE ${WORK}/maps/interlaced.png "${WORK}/maps/entrelacé.png")
# name, INPUT in maps/, OUTPUT, then the command's options
set(cases
  "utf8_names carte-été.jpg sortie-地図.png --out-lat-top 25"
  "utf8_sidecar relief-ü.png sortie-ü.png --out-lat-top 25"
  "utf8_whole entrelacé.png sortie-entrelacée.tif --out-lat-top 25"
  "interlaced_bmp interlaced.png out.bmp --out-lat-top 40"
  "progressive_png progressive.jpg out.png --out-lat-top 40"
  "progressive_bmp progressive.jpg out.bmp --out-lat-top -10"
  "jpeg420_png jpeg420.jpg out.png --out-lat-top 30"
  "jpeg420_jpg jpeg420.jpg out.jpg --out-lat-top 30 --quality 80"
  "jpeg420_tif jpeg420.jpg out.tif --lat-top 70 --lat-bottom -70 --out-lat-top 50"
  "jpeg420_bmp jpeg420.jpg out.bmp --out-lat-top 30"
  "jpeg444_png jpeg444.jpg out.png --out-lat-top -20 --threads 3"
  "jpeg444_format jpeg444.jpg out.img --format tiff --out-lat-top 10"
  "rgb8_tif rgb8.png out.tif --out-lat-top 40"
  "rgb8_jpg rgb8.png out.jpg --out-lat-top 40"
  "grey16_png grey16.png out.png --out-lat-top 45"
  "grey16_tif grey16.png out.tif --out-lat-top 45 --fill 7"
  "float_tif float.tif out.tif --out-lat-top 35"
  "float_fill float.tif out.tif --out-lat-top 35 --fill -9999"
  "geotiff_tif geo.tif out.tif --out-lat-top 45"
  "geotiff_png_refused geo.tif out.png --out-lat-top 45"
  "geotiff_none geo.tif out.tif --out-lat-top 45 --no-georeference"
  "cut_jpeg cut.jpg out.png"
  "cut_tiff cut.tif out.tif"
  "webp_lossy_png lossy.webp out.png --out-lat-top 30"
  "webp_lossy_jpg lossy.webp out.jpg --out-lat-top -15 --quality 85"
  "webp_lossless_tif lossless.webp out.tif --lat-top 70 --lat-bottom -70 --out-lat-top 50"
  "webp_lossless_bmp lossless.webp out.bmp --out-lat-top 30"
  "tga_png map.tga out.png --out-lat-top 35"
  "tga_tif map.tga out.tif --out-lat-top -25"
  "gif_png map.gif out.png --out-lat-top 40"
  "gif_bmp map.gif out.bmp --out-lat-top 20"
  "ico_png map.ico out.png --out-lat-top 20"
  "ico_tif map.ico out.tif --out-lat-top 45"
  "cut_webp cut.webp out.png"
  "cut_tga cut.tga out.png"
  "cut_gif cut.gif out.png"
  "cut_ico cut.ico out.bmp"
  "float_to_bmp float.tif out.bmp")
foreach(case IN LISTS cases)
  separate_arguments(parts UNIX_COMMAND "${case}")
  list(POP_FRONT parts name input output)
  foreach(side linux windows)
    set(folder ${WORK}/${side}/${name})
    file(MAKE_DIRECTORY ${folder})
    # No variable is named after a side: if() would read its value instead.
    if(side STREQUAL windows)
      set(command ${EMULATOR} ${WINDOWS_SLIDE})
    else()
      set(command ${LINUX_SLIDE})
    endif()
    execute_process(COMMAND ${command} -q ${parts} ../../maps/${input} ${output} WORKING_DIRECTORY ${folder}
                    RESULT_VARIABLE ${side}_status ERROR_VARIABLE ${side}_line)
    file(GLOB ${side}_files RELATIVE ${folder} ${folder}/*)
  endforeach()
  if(NOT linux_status STREQUAL windows_status OR NOT linux_line STREQUAL windows_line)
    message(FATAL_ERROR "${name}: status ${linux_status} on Linux, ${windows_status} on Windows:\n"
                        "Linux: ${linux_line}Windows: ${windows_line}")
  endif()
  if(NOT linux_files STREQUAL windows_files)
    message(FATAL_ERROR "${name}: Linux wrote ${linux_files}, Windows ${windows_files}")
  endif()
  foreach(written IN LISTS linux_files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/linux/${name}/${written}
                            ${WORK}/windows/${name}/${written} RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${name}: the Windows command wrote other bytes than the Linux one in ${written}")
    endif()
  endforeach()
  if(linux_status EQUAL 0 AND NOT linux_files)
    message(FATAL_ERROR "${name}: neither command wrote a file")
  endif()
  string(STRIP "${linux_line}" linux_line)
  message(STATUS "${name}: status ${linux_status}, ${linux_files} the same on both ${linux_line}")
endforeach()
file(REMOVE_RECURSE ${WORK})
