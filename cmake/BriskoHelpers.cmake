# Shared helpers for module CMakeLists files.

# _brisko_unity_batches(<out> <batch dir> <source dir> <size> sources...): the C++ sources in
# batches of <size>, each batch one generated file in <batch dir> that includes them. Relative sources
# are relative to <source dir>, whose directory scope holds their properties. A source whose
# SKIP_UNITY_BUILD_INCLUSION property is set, one with options of its own, a generated or missing one
# and any other file stay as they are. The batch files include by relative path, so that the compiler
# cache of another clone on the machine reuses their objects.
function(_brisko_unity_batches out dir source_dir size)
  set(result "")
  set(batch "")
  set(index 0)
  set(sources ${ARGN} "")  # the empty last item flushes the final batch
  foreach(src IN LISTS sources)
    set(member FALSE)
    if(src MATCHES "\\.(cpp|cc|cxx)$" AND NOT src MATCHES "^\\$<")
      get_filename_component(path "${src}" ABSOLUTE BASE_DIR ${source_dir})
      set(member TRUE)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                   INCLUDE_DIRECTORIES)
        get_source_file_property(value "${path}" DIRECTORY ${source_dir} ${prop})
        if(value)
          set(member FALSE)
        endif()
      endforeach()
      if(NOT EXISTS "${path}")
        set(member FALSE)
      endif()
    endif()
    if(member)
      list(APPEND batch "${path}")
      list(LENGTH batch count)
      if(count LESS size)
        continue()
      endif()
    elseif(NOT src STREQUAL "")
      list(APPEND result "${src}")
      continue()
    endif()
    list(LENGTH batch count)
    if(count EQUAL 1)
      list(APPEND result ${batch})
    elseif(count GREATER 1)
      set(content "")
      foreach(path IN LISTS batch)
        file(RELATIVE_PATH rel ${dir} ${path})
        string(APPEND content "#include \"${rel}\"\n")
      endforeach()
      set(file ${dir}/unity_${index}.cpp)
      file(WRITE ${file}.new "${content}")
      file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
      list(APPEND result ${file})
      math(EXPR index "${index} + 1")
    endif()
    set(batch "")
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# _brisko_unity_sources(<name> <out> sources...): a test program's sources of this directory in
# batches of BRISKO_TEST_UNITY_BATCH.
function(_brisko_unity_sources name out)
  _brisko_unity_batches(result ${CMAKE_CURRENT_BINARY_DIR}/${name}.unity ${CMAKE_CURRENT_SOURCE_DIR}
    ${BRISKO_TEST_UNITY_BATCH} ${ARGN})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# brisko_unity_targets(): called once at the end of the top CMakeLists, when every target exists.
# The sources of every library and program of the build in batches of BRISKO_UNITY_BATCH. Left as
# they are: test programs (they link GoogleTest and have their own batches), imported targets and
# targets whose BRISKO_UNITY property is OFF (benchmarks, fuzz targets).
function(brisko_unity_targets)
  _brisko_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(enabled ${t} BRISKO_UNITY)
    if(NOT enabled AND NOT enabled STREQUAL "enabled-NOTFOUND")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(source_dir ${t} SOURCE_DIR)
    get_target_property(binary_dir ${t} BINARY_DIR)
    _brisko_unity_batches(batched ${binary_dir}/${t}.unity ${source_dir} ${BRISKO_UNITY_BATCH} ${sources})
    if(NOT batched STREQUAL sources)
      set_property(TARGET ${t} PROPERTY SOURCES ${batched})
    endif()
  endforeach()
endfunction()

# _brisko_test_flags(<target>): BRISKO_TEST_FLAGS for <target>'s own code in the default and Release
# builds. Only the test program's own code: the libraries it tests keep their flags. Sanitizer builds
# keep theirs too, for the line tables of their reports.
function(_brisko_test_flags target)
  if(BRISKO_TEST_FLAGS AND NOT SANITIZE)
    separate_arguments(test_flags UNIX_COMMAND "${BRISKO_TEST_FLAGS}")
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Release>:${test_flags}>")
  endif()
endfunction()

# brisko_test_pch(): with BRISKO_TEST_PCH and GCC, the small program brisko_test_pch, whose
# precompiled header of GoogleTest and GoogleMock every test program but the OPTIMIZED ones
# reuses: parsing them is most of a small test unit's time. GCC skips a precompiled header built
# with other options or macros (-O level, sanitizers, a macro the headers read), so it is built as
# such a program is (an executable: -fPIE, not a library's -fPIC); _REENTRANT, which the SDL
# programs get from SDL's flags, is defined for all.
# Only system headers: project changes never rebuild it.
function(brisko_test_pch)
  if(NOT BRISKO_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/brisko_test_pch.cpp)
  file(WRITE ${src}.new "// Builds the test programs' precompiled header; main() comes from gtest_main.\n")
  file(COPY_FILE ${src}.new ${src} ONLY_IF_DIFFERENT)
  add_executable(brisko_test_pch EXCLUDE_FROM_ALL ${src})
  target_link_libraries(brisko_test_pch PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(brisko_test_pch PRIVATE _REENTRANT)
  _brisko_test_flags(brisko_test_pch)
  target_precompile_headers(brisko_test_pch PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
endfunction()

# brisko_test_executable(<name> [OPTIMIZED] SOURCES ...): the executable of a test program, its own
# sources in batches of BRISKO_TEST_UNITY_BATCH compiled with BRISKO_TEST_FLAGS and the precompiled
# header of brisko_test_pch; neither linked nor registered with CTest. brisko_test() makes its
# programs with it; a program with a main or a test registration of its own (the X11 programs)
# calls it directly and links GoogleTest itself.
# OPTIMIZED keeps the build's own flags for the program's code: for programs whose own code is hot
# at run time (frame generators, reference kernels), where -O0 costs more seconds in every test run
# than the optimiser costs once at compile time.
function(brisko_test_executable name)
  cmake_parse_arguments(E "OPTIMIZED" "" "SOURCES" ${ARGN})
  if(BRISKO_TEST_UNITY)
    _brisko_unity_sources(${name} E_SOURCES ${E_SOURCES})
  endif()
  add_executable(${name} ${E_SOURCES})
  if(E_OPTIMIZED)
    return()
  endif()
  _brisko_test_flags(${name})
  if(TARGET brisko_test_pch)
    target_precompile_headers(${name} REUSE_FROM brisko_test_pch)
    target_compile_definitions(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:_REENTRANT>)
    # The header is C++ only; C sources go without it.
    foreach(src IN LISTS E_SOURCES)
      if(src MATCHES "\\.c$")
        set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
endfunction()

# brisko_test(<name> LABEL <label> SOURCES ... [LIBS ...] [ENV VAR=VALUE ...] [THREADED] [TIMEOUT s]
#             [EACH [COST s]] [OPTIMIZED] [OPTIMIZED_SOURCES ...])
# A GoogleTest executable registered with CTest under the deliverable's label, as one CTest test that
# runs the whole program: a process per test cost more than most of the tests themselves. TIMEOUT is
# the program's limit, four times longer in sanitizer builds. A program that exits before its last
# test ends fails (testing/TestRunGuard.cpp): an exit(0) in the code under test cannot pass the rest.
# EACH registers every test of the program as a CTest test of its own instead (TIMEOUT then applies to
# each), for the long real-time tests that a parallel run should spread over the cores. COST is the
# expected seconds of one of them: a parallel run with no timings of its own yet (a fresh clone)
# starts the long ones first instead of ending on them.
# THREADED adds the label "threaded": CI runs those tests again under ThreadSanitizer.
# OPTIMIZED: the program's code keeps the build's flags (see brisko_test_executable()).
# OPTIMIZED_SOURCES: only these sources (hot test support: a frame generator the tests call for
# every frame) keep the build's flags, as an object library of the program that sees its include
# directories and definitions; the rest of the program is compiled as usual.
function(brisko_test name)
  cmake_parse_arguments(T "THREADED;EACH;OPTIMIZED" "LABEL;TIMEOUT;COST" "SOURCES;LIBS;ENV;OPTIMIZED_SOURCES" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "brisko_test(${name}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT TARGET brisko_test_run_guard)
    # Compiled once for all test programs.
    add_library(brisko_test_run_guard OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/testing/TestRunGuard.cpp)
    target_link_libraries(brisko_test_run_guard PRIVATE GTest::gtest)
  endif()
  set(optimized "")
  if(T_OPTIMIZED)
    set(optimized OPTIMIZED)
  endif()
  brisko_test_executable(${name} ${optimized} SOURCES ${T_SOURCES})
  target_link_libraries(${name} PRIVATE brisko_test_run_guard ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(T_OPTIMIZED_SOURCES)
    add_library(${name}_optimized OBJECT ${T_OPTIMIZED_SOURCES})
    target_link_libraries(${name}_optimized PRIVATE ${T_LIBS})
    target_include_directories(${name}_optimized PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name}_optimized PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_link_libraries(${name} PRIVATE ${name}_optimized)
  endif()
  set(labels ${T_LABEL})
  if(T_THREADED)
    list(APPEND labels threaded)
    set_property(GLOBAL APPEND PROPERTY BRISKO_THREADED_TESTS ${name})
  endif()
  if(T_COST AND NOT T_EACH)
    message(FATAL_ERROR "brisko_test(${name}): COST needs EACH")
  endif()
  if(NOT T_EACH AND SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  elseif(SANITIZE)
    # One test an entry: the instrumented program runs two to three times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 2")
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  # The limit as the program sees it (testing/TestRunGuard.cpp): its waits on the program under test
  # end inside it.
  set(each 0)
  if(T_EACH)
    set(each 1)
  endif()
  set(limit_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.limit.cpp)
  brisko_generated_source(${name} ${limit_file}
    "// Generated by brisko_test() for ${name}.\nextern \"C\" int brisko_test_limit_seconds() { return ${T_TIMEOUT}; }\nextern \"C\" int brisko_test_limit_each() { return ${each}; }\n")
  if(T_COST)
    list(APPEND props COST ${T_COST})
  endif()
  if(T_ENV)
    list(LENGTH T_ENV env_count)
    if(env_count GREATER 1)
      message(FATAL_ERROR "brisko_test(${name}): give ENV one variable (lists do not survive test discovery)")
    endif()
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  if(SANITIZE)
    # The sanitizer runtimes intercept dlopen, so a library loaded by bare name is no longer looked
    # up through the test program's runpath.
    list(APPEND props ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  endif()
  if(NOT T_EACH)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ${props})
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_LIST ${name}_TESTS
    PROPERTIES ${props})
  # Test discovery flattens list-valued properties, so labels are set by a script that runs
  # after the discovered tests are included.
  set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${label_script}"
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
endfunction()

# brisko_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark executable, built by `make bench`.
function(brisko_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  if(BRISKO_BENCH)
    add_executable(${name} ${B_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  endif()
  set_property(TARGET ${name} PROPERTY BRISKO_UNITY OFF)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  add_dependencies(bench ${name})
endfunction()

# brisko_fuzz(<name> SOURCES ... [LIBS ...] [MAX_LEN <bytes>]): a libFuzzer target, only with
# -DFUZZ=ON. MAX_LEN is the longest input scripts/run-fuzz lets it make (libFuzzer's -max_len),
# for readers whose limits lie beyond the length libFuzzer guesses from the seeds.
function(brisko_fuzz name)
  if(NOT FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(F_MAX_LEN)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/max_len/${name} "${F_MAX_LEN}\n")
  else()
    file(REMOVE ${CMAKE_BINARY_DIR}/fuzz/max_len/${name})
  endif()
  add_executable(${name} ${F_SOURCES})
  set_property(TARGET ${name} PROPERTY BRISKO_UNITY OFF)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fuzz)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzz ${name})
endfunction()

# brisko_fuzz_replay(<name> LABEL <label> SOURCES ... [LIBS ...] CORPUS <folder> RUNS <count>): the
# fuzz target's entry point as a CTest test without libFuzzer (any compiler; the sanitizer builds run
# it instrumented): the seed corpus, then RUNS inputs drawn from a fixed seed. Not built with FUZZ=ON,
# where the libFuzzer target itself replays a corpus.
function(brisko_fuzz_replay name)
  if(FUZZ)
    return()
  endif()
  cmake_parse_arguments(R "" "LABEL;CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT R_LABEL OR NOT R_CORPUS OR NOT R_RUNS)
    message(FATAL_ERROR "brisko_fuzz_replay(${name}): LABEL, CORPUS and RUNS are required")
  endif()
  add_executable(${name} ${R_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
  set_property(TARGET ${name} PROPERTY BRISKO_UNITY OFF)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fuzz)
  target_link_libraries(${name} PRIVATE ${R_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${R_CORPUS} ${R_RUNS})
  set_tests_properties(${name} PROPERTIES LABELS "${R_LABEL}" TIMEOUT 300)
endfunction()

# brisko_shared_library(<target>): exports only what the export macro marks.
function(brisko_shared_library target)
  set_target_properties(${target} PROPERTIES
    BRISKO_EXPORTS_ONLY_MARKED ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# brisko_exports_test(<name> LIBRARY <target> NAMES <file> LABEL <label>): a test that fails when
# the shared library does not export every C++ name of <file> (one a line, as `nm -DC` prints it).
function(brisko_exports_test name)
  cmake_parse_arguments(E "" "LIBRARY;NAMES;LABEL" "" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${E_LIBRARY}> -DNAMES=${E_NAMES}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckDemangledExports.cmake)
  set_tests_properties(${name} PROPERTIES LABELS "${E_LABEL}" TIMEOUT 60)
endfunction()

# brisko_generated_source(<target> <file> <content>): a generated source of a few lines in the target,
# compiled without the precompiled header (loading it would cost more than the lines do).
function(brisko_generated_source target file content)
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
  target_sources(${target} PRIVATE ${file})
  set_source_files_properties(${file} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# brisko_build_paths(<target> <name> <value> [<name> <value>...]): the paths of this clone that
# <target> reads through cmake/testpaths/BuildPaths.h, each <name> one of its functions (SourceDataDir,
# Program, GoldenDir...); values may hold generator expressions. They go into one small generated
# unit of the target instead of the compile commands of its other units, which then hold no path of
# the clone: the compiler cache of another clone on the machine reuses their objects.
function(brisko_build_paths target)
  set(header ${PROJECT_SOURCE_DIR}/cmake/testpaths/BuildPaths.h)
  file(STRINGS ${header} declared REGEX "^const char\\* [A-Za-z]+\\(\\);")
  list(TRANSFORM declared REPLACE "^const char\\* ([A-Za-z]+)\\(\\);.*" "\\1")
  list(LENGTH ARGN count)  # ARGN keeps empty values, which an unquoted list would drop
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "brisko_build_paths(${target}): give names and values in pairs")
  endif()
  set(body "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARGN ${i} name)
    list(GET ARGN ${j} value)
    if(NOT name IN_LIST declared)
      message(FATAL_ERROR "brisko_build_paths(${target}): ${name} is not declared in ${header}")
    endif()
    string(APPEND body "const char* ${name}() { return R\"path(${value})path\"; }\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}.paths.cpp)
  brisko_generated_source(${target} ${file}
    "// Generated by brisko_build_paths() for ${target}.\n#include \"BuildPaths.h\"\n\nnamespace brisko::build_paths {\n\n${body}\n}  // namespace brisko::build_paths\n")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/testpaths)
endfunction()
