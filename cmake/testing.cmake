# Test helpers shared by every folder.
#
#   add_native_test(NAME SOURCES a.cpp ... [LIBS lib ...])
#       A GoogleTest program of the native tree (sanitizers on), registered as one ctest test.
#   add_wine_test(NAME SOURCES a.cpp ... [LIBS lib ...] [ARGS arg ...] [SERIAL] [TIMEOUT seconds])
#       A GoogleTest program of the Windows tree, run under Wine in the test prefix with the
#       test display; one ctest test per program, since each Wine start costs about a second.
#       SERIAL for tests that use real input or the foreground window.
#   add_fuzzer(NAME SOURCES a.cpp ... [LIBS lib ...] CORPUS dir)
#       A libFuzzer entry point (LLVMFuzzerTestOneInput). With -DFUZZ=ON and clang it becomes a
#       fuzzer; otherwise the native tree replays the corpus through it under the sanitizers.
#
# For tests that need more (a server started first, a program of their own), WINE_RUN is the
# wrapper that runs a Windows program in the test prefix; give such a test
# FIXTURES_REQUIRED wine, as add_wine_test does.

set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
set(TEST_SCRIPTS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_native_test name)
  if(WINDOWS_BUILD)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS native)
endfunction()

function(add_wine_test name)
  if(NOT WINDOWS_BUILD)
    return()
  endif()
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${WINE_RUN} $<TARGET_FILE:${name}> ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED wine LABELS wine)
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()

function(add_fuzzer name)
  if(WINDOWS_BUILD)
    return()
  endif()
  cmake_parse_arguments(T "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(FUZZ)
    add_executable(${name} ${T_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${T_LIBS})
  else()
    add_executable(${name}_replay ${T_SOURCES} ${TEST_SCRIPTS_DIR}/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${T_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${T_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300 LABELS native)
  endif()
endfunction()

if(WINDOWS_BUILD)
  # The wrapper and the prefix live in this build tree; ctest's fixture makes the prefix once,
  # starts one persistent wineserver and an Xvfb display, and stops both at the end.
  set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${TEST_SCRIPTS_DIR}/wine-run.in ${WINE_RUN} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})
  add_test(NAME wine_start COMMAND ${WINE_RUN} --start)
  add_test(NAME wine_stop COMMAND ${WINE_RUN} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600 LABELS wine)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120 LABELS wine)
endif()
