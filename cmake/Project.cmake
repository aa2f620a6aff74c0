# Helpers shared by every folder's CMakeLists.

# pm_add_tests(<folder-label> <target> SOURCES ... [LIBS ...] [LABELS ...])
# Builds one GoogleTest program and registers each test in CTest with the folder's label, "unit" unless other
# labels are given, and the environment every test runs in (offscreen Qt; a private HOME and XDG folders are set
# up per test by the shared test main).
function(pm_add_tests folder target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT PM_TESTS)
        return()
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE pm_testmain ${ARG_LIBS})
    # The discovered tests get their labels and environment from a file ctest reads after discovering them
    # (properties handed to the discovery itself lose every list item but the first).
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_LIST ${target}_TESTS)
    set(props "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${props}"
         "if(${target}_TESTS)\n"
         "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${folder};${ARG_LABELS}\"\n"
         "      ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;PM_SOURCE_DIR=${PROJECT_SOURCE_DIR}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
endfunction()

# pm_add_fuzzer(<name> SOURCES ... LIBS ... [CORPUS dir] [SECONDS n])
# A libFuzzer target and a bounded CTest run of it over its checked-in seed corpus.
function(pm_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT PM_FUZZ)
        return()
    endif()
    if(NOT ARG_SECONDS)
        set(ARG_SECONDS 20)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                     "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1"
                     "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
                     sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${work}' '${ARG_CORPUS}'"
                     $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 300)
endfunction()

# pm_add_bench(<name> SOURCES ... LIBS ...)
function(pm_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT PM_BENCH)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()
