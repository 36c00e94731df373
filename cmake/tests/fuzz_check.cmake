# Configures tests/fuzz_check as a fuzz build three ways: as it is, which must succeed and list its
# fuzzer, and with the coverage hooks taken from a library the fuzzer links, which must fail.
#   cmake -DWORK=dir -DCLANGXX=clang++ -P fuzz_check.cmake
foreach(case ok dropped negated)
  file(REMOVE_RECURSE ${WORK}/${case})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fuzz_check -B ${WORK}/${case} -DCASE=${case}
            -DCMAKE_CXX_COMPILER=${CLANGXX}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(case STREQUAL "ok")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${case}: the instrumented build did not configure:\n${out}${err}")
    endif()
    file(READ ${WORK}/${case}/fuzz-targets.txt listed)
    if(NOT listed MATCHES "^outer_fuzz\t[^\t]+/outer_fuzz\t")
      message(FATAL_ERROR "${case}: fuzz-targets.txt does not list the fuzzer: ${listed}")
    endif()
  elseif(status EQUAL 0 OR NOT err MATCHES "outer_fuzz links inner, which is compiled without")
    message(FATAL_ERROR "${case}: a fuzzer linking an uninstrumented library was let through:\n${out}${err}")
  endif()
  message(STATUS "${case}: as expected")
endforeach()
file(REMOVE_RECURSE ${WORK})
