# orvane-slide.exe streams a 32768 x 16384 JPEG, whose pixels alone would take
# 2 GiB held whole, to a BMP under Wine, in bounded memory: the peak resident
# memory of the Wine process (PEAK_MEMORY measures it, in KiB) stays under
# MOST_KIB. The map is made here by the Linux build's MAPS_MAKER, a row at a time.
#
# cmake -DWINDOWS_SLIDE=... -DEMULATOR=... -DMAPS_MAKER=... -DPEAK_MEMORY=... -DWORK=... [-DMOST_KIB=...] -P LargeJpeg.cmake
foreach(variable WINDOWS_SLIDE MAPS_MAKER PEAK_MEMORY WORK)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
if(NOT MOST_KIB)
  set(MOST_KIB 262144)  # 256 MiB, an eighth of what its pixels would take whole
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${MAPS_MAKER} --large 32768 16384 ${WORK}/large.jpg RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the large JPEG cannot be made (${result})")
endif()
execute_process(COMMAND ${PEAK_MEMORY} ${EMULATOR} ${WINDOWS_SLIDE} -q --out-lat-top 30 ${WORK}/large.jpg
                        ${WORK}/large.bmp
                RESULT_VARIABLE status OUTPUT_VARIABLE peak ERROR_VARIABLE line OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${WORK})
  message(FATAL_ERROR "exit status ${status}: ${line}")
endif()
file(SIZE ${WORK}/large.bmp size)
file(REMOVE_RECURSE ${WORK})
# Headers and 32-bit rows of at least half the map's height.
math(EXPR least "54 + 32768 * 4 * 8192")
if(size LESS least)
  message(FATAL_ERROR "the BMP has ${size} bytes, fewer than ${least}")
endif()
if(peak GREATER MOST_KIB)
  message(FATAL_ERROR "the Wine process held ${peak} KiB at its peak, more than ${MOST_KIB}")
endif()
message(STATUS "32768 x 16384 JPEG to a BMP of ${size} bytes, ${peak} KiB at the peak")
