# Fails when a shipped program holds the string ORVANE_TEST, the prefix of the
# variables the test builds read; the test build itself must hold it, or the
# search would prove nothing.
# cmake -DSHIPPED=a;b -DTEST_BUILD=c -P NoTestHooks.cmake
function(holds_test_hooks file result)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing")
  endif()
  file(STRINGS "${file}" found REGEX "ORVANE_TEST" LIMIT_COUNT 1)
  if(found)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

foreach(program IN LISTS SHIPPED)
  holds_test_hooks("${program}" hooks)
  if(hooks)
    message(FATAL_ERROR "${program} holds ORVANE_TEST: it reads a test variable")
  endif()
  message(STATUS "${program}: no ORVANE_TEST")
endforeach()
holds_test_hooks("${TEST_BUILD}" hooks)
if(NOT hooks)
  message(FATAL_ERROR "${TEST_BUILD} holds no ORVANE_TEST, so the search cannot be trusted")
endif()
