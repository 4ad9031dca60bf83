# orvane-slide.exe against the Linux orvane-slide: the same picture and the same
# latitudes must give the same .bmp, byte for byte. The picture is a map that
# the Linux command first writes as a .bmp, so both decoders read a format
# they decode exactly.
#
# cmake -DLINUX_SLIDE=... -DWINDOWS_SLIDE=... -DEMULATOR=... -DMAP=... -DWORK=... -P SameBytes.cmake
foreach(variable LINUX_SLIDE WINDOWS_SLIDE MAP WORK)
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
  execute_process(COMMAND ${LINUX_SLIDE} ${parts} ${WORK}/map.bmp ${WORK}/${name}.linux.bmp RESULT_VARIABLE linux)
  execute_process(COMMAND ${EMULATOR} ${WINDOWS_SLIDE} ${parts} ${WORK}/map.bmp ${WORK}/${name}.windows.bmp
                  RESULT_VARIABLE windows)
  if(NOT linux EQUAL 0 OR NOT windows EQUAL 0)
    message(FATAL_ERROR "${name}: exit status ${linux} on Linux, ${windows} on Windows")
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
file(REMOVE_RECURSE ${WORK})
