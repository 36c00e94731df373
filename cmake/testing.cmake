# Test helpers shared by every folder.
#
#   add_native_test(NAME SOURCES a.cpp ... [LIBS lib ...])
#       A GoogleTest program of the native tree (sanitizers on), registered as one ctest test.
#   add_wine_test(NAME SOURCES a.cpp ... [LIBS lib ...] [ARGS arg ...] [SERIAL] [TIMEOUT seconds])
#       A GoogleTest program of the Windows tree, run under Wine in a test prefix of its own with
#       that prefix's display; one ctest test per program, since each Wine start costs about a
#       second. SERIAL marks tests that use real input or the foreground window (their prefix
#       keeps other tests away; see "Sharing out the Wine tests" below).
#   add_fuzzer(NAME SOURCES a.cpp ... [LIBS lib ...] CORPUS dir [DICT file])
#       A libFuzzer entry point (LLVMFuzzerTestOneInput). With -DFUZZ=ON and clang it becomes a
#       fuzzer; otherwise the native tree replays the corpus through it under the sanitizers.
#       In a fuzz build every library of ours is compiled with FUZZ_INSTRUMENTATION, configuring
#       fails if a fuzzer would link one that is not, and fuzz-targets.txt in the build folder
#       lists every fuzzer with its corpus and dictionary for scripts/fuzz.
#
# For tests that need more (a server started first, a program of their own), WINE_RUN is the
# wrapper that runs a Windows program in a test prefix; give such a test
# FIXTURES_REQUIRED wine, as add_wine_test does. LOOPBACK_RUN starts loopback servers (scripts built
# on platform/testkit/loopback.py) before such a command and stops them after it; see its header.
#
# Sharing out the Wine tests: the Windows tree has WINE_PREFIXES test prefixes, each with its own
# wineserver, Xvfb display and desktop, all started by the fixture `wine`. Every test that needs
# that fixture holds one whole prefix while it runs (ctest resource allocation: the resource
# "wineprefix" of wine-prefixes.json, one slot each; wine-run finds the number ctest gave in
# CTEST_RESOURCE_GROUP_0_WINEPREFIX). So a test has Dravolin's settings key, the run keys, the
# foreground window and the input of its prefix to itself, and at the end of each folder's
# CMakeLists.txt (share_out_wine_tests) the properties that used to keep such tests apart in one
# shared prefix are dropped from its Wine tests: the locks of PREFIX_LOCAL_LOCKS and RUN_SERIAL.
# Loopback servers bind a 127.0.x.y address of their own test, so the port locks go too; a server
# that finds its address taken still waits for it (loopback.py).

set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
set(LOOPBACK_RUN ${CMAKE_CURRENT_LIST_DIR}/../platform/testkit/run_with_loopback.sh)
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
  # SERIAL needs nothing more: the test has a prefix, and with it a display, to itself.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED wine LABELS wine)
  add_dependencies(${name} wine_desktop)
endfunction()

set(FUZZ_INSTRUMENTATION -fsanitize=fuzzer-no-link)

# Called once before the folders of our own code join the build: in a fuzz build every target
# made after it carries libFuzzer's coverage and comparison hooks, so each fuzz target is guided by
# the code it exercises and not only by its own entry point; once configuring ends, a fuzzer that
# links a library of ours without them stops the build.
macro(instrument_for_fuzzing)
  if(FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "FUZZ=ON needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    add_compile_options(${FUZZ_INSTRUMENTATION})
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL check_fuzz_instrumentation)
  endif()
endmacro()

function(add_fuzzer name)
  if(WINDOWS_BUILD)
    return()
  endif()
  cmake_parse_arguments(T "" "CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_CORPUS)
    message(FATAL_ERROR "add_fuzzer(${name}): CORPUS is required")
  endif()
  if(FUZZ)
    add_executable(${name} ${T_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    set_property(GLOBAL APPEND PROPERTY FUZZ_TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY FUZZ_TARGET_LINES
                 "${name}\t$<TARGET_FILE:${name}>\t${T_CORPUS}\t${T_DICT}\n")
  else()
    add_executable(${name}_replay ${T_SOURCES} ${TEST_SCRIPTS_DIR}/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${T_LIBS})
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${T_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300 LABELS native)
  endif()
endfunction()

# Libraries of our own source tree that TARGET links, directly or through other libraries.
function(_collect_own_libraries target out)
  set(seen ${${out}})
  get_target_property(real ${target} ALIASED_TARGET)
  if(real)
    set(target ${real})
  endif()
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(item ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    get_target_property(item_real ${item} ALIASED_TARGET)
    if(item_real)
      set(item ${item_real})
    endif()
    get_target_property(item_dir ${item} SOURCE_DIR)
    get_target_property(imported ${item} IMPORTED)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${item_dir}" NORMALIZE ours)
    if(imported OR NOT ours)
      continue()
    endif()
    list(APPEND seen ${item})
    _collect_own_libraries(${item} seen)
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Runs at the end of configuring a fuzz build: a fuzzer that links a library of ours compiled
# without the coverage hooks would run blind in that library, so such a build stops here.
function(check_fuzz_instrumentation)
  get_property(fuzzers GLOBAL PROPERTY FUZZ_TARGETS)
  foreach(fuzzer ${fuzzers})
    set(libs)
    _collect_own_libraries(${fuzzer} libs)
    foreach(lib ${libs})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(options ${lib} COMPILE_OPTIONS)
      if(NOT options)
        set(options)
      endif()
      set(missing)
      foreach(flag ${FUZZ_INSTRUMENTATION})
        if(NOT flag IN_LIST options)
          list(APPEND missing ${flag})
        endif()
      endforeach()
      if(missing OR options MATCHES "-fno-sanitize(-coverage)?=[^;]*fuzzer")
        message(SEND_ERROR "Fuzz build: ${fuzzer} links ${lib}, which is compiled without ${FUZZ_INSTRUMENTATION}; "
                           "keep the build's compile options for it (do not drop them in its folder)")
      endif()
    endforeach()
  endforeach()
  get_property(lines GLOBAL PROPERTY FUZZ_TARGET_LINES)
  string(REPLACE ";" "" lines "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
endfunction()

if(WINDOWS_BUILD)
  # The wrapper and the prefixes live in this build tree; ctest's fixture makes the prefixes once,
  # starts for each one persistent wineserver, an Xvfb display and the desktop holder
  # (wine_desktop.cpp says why), all at once, and stops them at the end.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(cores GREATER 8)
    set(cores 8)
  endif()
  set(WINE_PREFIXES ${cores} CACHE STRING "Test prefixes, and so Wine tests that run at once")
  if(NOT WINE_PREFIXES MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "WINE_PREFIXES must be a positive number, not \"${WINE_PREFIXES}\"")
  endif()
  set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
  add_executable(wine_desktop ${TEST_SCRIPTS_DIR}/wine_desktop.cpp)
  set_target_properties(wine_desktop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set(WINE_DESKTOP_HOLDER ${CMAKE_BINARY_DIR}/wine_desktop.exe)
  configure_file(${TEST_SCRIPTS_DIR}/wine-run.in ${WINE_RUN} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})
  add_test(NAME wine_start COMMAND ${WINE_RUN} --start ${WINE_PREFIXES})
  add_test(NAME wine_stop COMMAND ${WINE_RUN} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600 LABELS wine)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120 LABELS wine)

  # The prefixes as ctest resources: ctest reads CTEST_RESOURCE_SPEC_FILE from this tree's
  # CTestTestfile.cmake, also when another folder's ctest run takes this tree in (scripts/test).
  set(spec)
  math(EXPR last "${WINE_PREFIXES} - 1")
  foreach(n RANGE 0 ${last})
    list(APPEND spec "{\"id\": \"${n}\", \"slots\": 1}")
  endforeach()
  list(JOIN spec ", " spec)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-prefixes.json
       CONTENT "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"wineprefix\": [${spec}]}]}\n")
  set(CTEST_RESOURCE_SPEC_FILE ${CMAKE_BINARY_DIR}/wine-prefixes.json)

  # Locks that kept tests apart only inside the one prefix all Wine tests once shared, or on
  # port numbers that every test now binds on addresses of its own: a test's own prefix stands
  # for them (see "Sharing out the Wine tests" above).
  set(PREFIX_LOCAL_LOCKS dravolin_settings startup_entries port80 port110)

  # Every folder that runs a program under Wine reads WINE_RUN: that first read schedules
  # share_out_wine_tests for the end of the folder's CMakeLists.txt, after its set_tests_properties.
  function(_schedule_share_out variable access)
    if(NOT access STREQUAL "READ_ACCESS")
      return()
    endif()
    get_directory_property(scheduled _wine_tests_shared_out)
    if(NOT scheduled)
      set_directory_properties(PROPERTIES _wine_tests_shared_out ON)
      cmake_language(DEFER CALL share_out_wine_tests)
    endif()
  endfunction()
  variable_watch(WINE_RUN _schedule_share_out)

  # Gives each Wine test of the current folder (FIXTURES_REQUIRED wine) a prefix of its own, as its
  # first resource group (wine-run reads group 0), and drops what kept it apart from the others
  # in one shared prefix.
  function(share_out_wine_tests)
    get_directory_property(tests TESTS)
    foreach(test ${tests})
      get_test_property(${test} FIXTURES_REQUIRED fixtures)
      if(NOT "wine" IN_LIST fixtures)
        continue()
      endif()
      get_test_property(${test} RESOURCE_GROUPS groups)
      if(NOT groups)
        set(groups)
      endif()
      if(NOT "wineprefix:1" IN_LIST groups)
        set_property(TEST ${test} PROPERTY RESOURCE_GROUPS "wineprefix:1" ${groups})
      endif()
      get_test_property(${test} RESOURCE_LOCK locks)
      if(locks)
        list(REMOVE_ITEM locks ${PREFIX_LOCAL_LOCKS})
        set_property(TEST ${test} PROPERTY RESOURCE_LOCK ${locks})
      endif()
      set_property(TEST ${test} PROPERTY RUN_SERIAL)
    endforeach()
  endfunction()
endif()

# How the Windows tree shares its Wine tests out, tried on a small project of its own with a
# stand-in for wine (wine_share_check.cmake): it needs no Windows build, so the native tree runs it.
if(NOT WINDOWS_BUILD AND NOT FUZZ)
  add_test(NAME wine_share_out_check
           COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_BINARY_DIR}/wine_share_check -P ${TEST_SCRIPTS_DIR}/tests/wine_share_check.cmake)
  set_tests_properties(wine_share_out_check PROPERTIES TIMEOUT 120 LABELS native)
endif()

# The fuzz build's instrumentation check, tried on a small project of its own (needs clang).
if(NOT WINDOWS_BUILD AND NOT FUZZ)
  find_program(FUZZ_CHECK_CLANGXX clang++)
  if(FUZZ_CHECK_CLANGXX)
    add_test(NAME fuzz_instrumentation_check
             COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_BINARY_DIR}/fuzz_check -DCLANGXX=${FUZZ_CHECK_CLANGXX}
                     -P ${TEST_SCRIPTS_DIR}/tests/fuzz_check.cmake)
    set_tests_properties(fuzz_instrumentation_check PROPERTIES TIMEOUT 120 LABELS native)
  endif()
endif()
