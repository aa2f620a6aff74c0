# Helpers shared by every folder's CMakeLists.

# pm_add_tests(<folder-label> <target> SOURCES ... [LIBS ...] [LABELS ...])
# Adds GoogleTest cases to the test program of their folder and labels ("unit" unless other labels are given;
# "program" for tests that start a program through its composition root and drive its window):
# <target> is an object library of the sources, linked into the program tests_<folder>_<labels>, one program for
# each folder and label set, so the tree links a few dozen test programs rather than one per group of files.
# CTest runs every case in a process of its own, with the folder's and the given labels and the environment every
# test runs in (offscreen Qt; a private HOME and XDG folders are set up per test by the shared test main).
function(pm_add_tests folder target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT PM_TESTS)
        return()
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    add_library(${target} OBJECT ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC pm_testmain ${ARG_LIBS})
    # Test code is compiled without optimisation (the libraries it tests keep theirs): most of a test file's
    # compile time is the optimiser working through GoogleTest's expansions, and a test body runs once.
    set_target_properties(${target} PROPERTIES PM_TEST_PROGRAM ON)
    target_compile_options(${target} PRIVATE ${PM_TEST_OPTIMIZE})

    string(REPLACE ";" "_" suffix "${ARG_LABELS}")
    set(program tests_${folder}_${suffix})
    if(NOT TARGET ${program})
        set(main "${CMAKE_CURRENT_BINARY_DIR}/${program}.cpp")
        file(WRITE "${main}.in" "// The test program of one folder and label set: its cases come from object libraries.\n")
        configure_file("${main}.in" "${main}" COPYONLY)
        add_executable(${program} "${main}")
        set_target_properties(${program} PROPERTIES PM_NO_PCH ON AUTOMOC OFF)
        # The discovered tests get their labels and environment from a file ctest reads after discovering them
        # (properties handed to the discovery itself lose every list item but the first).
        gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_LIST ${program}_TESTS)
        set(props "${CMAKE_CURRENT_BINARY_DIR}/${program}_properties.cmake")
        file(WRITE "${props}"
             "if(${program}_TESTS)\n"
             "  set_tests_properties(\${${program}_TESTS} PROPERTIES LABELS \"${folder};${ARG_LABELS}\"\n"
             "      ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;PM_SOURCE_DIR=${PROJECT_SOURCE_DIR};PM_BINARY_DIR=${PROJECT_BINARY_DIR}\")\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
    endif()
    target_link_libraries(${program} PRIVATE ${target})
    # The tests that start a program through its composition root and drive its window carry the label program;
    # the target program_tests builds their test programs alone (the sanitizer build of scripts/test).
    if("program" IN_LIST ARG_LABELS)
        if(NOT TARGET program_tests)
            add_custom_target(program_tests)
        endif()
        add_dependencies(program_tests ${program})
    endif()
endfunction()

# pm_add_fuzzer(<name> SOURCES ... LIBS ... [CORPUS dir] [SECONDS n])
# A libFuzzer target over its checked-in seed corpus. SECONDS is the target's weight (20 when not given) in the
# one bounded time all fuzz runs share: pm_add_fuzz_runs gives each target its part of PM_FUZZ_BUDGET.
set(PM_FUZZ_BUDGET 320 CACHE STRING "Processor seconds of all bounded fuzz runs together")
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
    set_property(GLOBAL APPEND PROPERTY PM_FUZZERS "${name}|${ARG_SECONDS}|${ARG_CORPUS}")
endfunction()

# The bounded CTest run of every fuzz target: each gets PM_FUZZ_BUDGET in proportion to its weight, at least
# 5 seconds, so the stage takes about PM_FUZZ_BUDGET / cores however many targets there are. A run starts with
# the seed corpus, which must take well under the per-input time-out.
function(pm_add_fuzz_runs)
    get_property(fuzzers GLOBAL PROPERTY PM_FUZZERS)
    set(total 0)
    foreach(entry ${fuzzers})
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 1 weight)
        math(EXPR total "${total} + ${weight}")
    endforeach()
    foreach(entry ${fuzzers})
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 name)
        list(GET fields 1 weight)
        list(GET fields 2 corpus)
        math(EXPR seconds "${PM_FUZZ_BUDGET} * ${weight} / ${total}")
        if(seconds LESS 5)
            set(seconds 5)
        endif()
        get_target_property(bin_dir ${name} BINARY_DIR)
        set(work "${bin_dir}/${name}-corpus")
        add_test(NAME ${name}
                 COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                         "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1"
                         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
                         sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${seconds} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${work}' '${corpus}'"
                         $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 300)
    endforeach()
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

# Every target of the tree with the folder that defines it, as "<folder>|<target>" items.
function(pm_tree_targets out)
    set(found "")
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(t ${targets})
            list(APPEND found "${dir}|${t}")
        endforeach()
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Precompiled headers. Most of a translation unit's compile time goes to the standard library's and Qt's headers,
# so each target reads them from one of four precompiled sets, chosen by what the target links: the standard
# library and Qt Core; and Qt Gui; and Qt Widgets; and GoogleTest with the widgets (the test programs). A set is
# compiled once, in a small host library of its own, and reused by every target of its kind, so a widget-free
# library never sees a widget's declaration. Headers that look at the Qt module macros (QtTest's) stay out: those
# macros differ between targets and would make a shared set invalid (g++ warns with -Winvalid-pch).
option(PM_PCH "Read the standard library and Qt headers from precompiled sets" ON)
set(PM_TEST_OPTIMIZE -O0 CACHE STRING "The optimisation of the test programs' own code")

set(PM_PCH_STD <algorithm> <array> <atomic> <cerrno> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set>
    <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)
set(PM_PCH_CORE ${PM_PCH_STD} <QObject> <QString> <QByteArray> <QStringList> <QDir> <QFile> <QFileInfo> <QTimer>
    <QPointer> <QCoreApplication> <QTemporaryDir> <QProcess> <QUrl> <QBuffer> <QDateTime> <QElapsedTimer>
    <QMimeData>)
set(PM_PCH_GUI ${PM_PCH_CORE} <QImage> <QPainter> <QColor> <QFont> <QPixmap> <QGuiApplication> <QKeyEvent>
    <QMouseEvent> <QClipboard>)
set(PM_PCH_WIDGETS ${PM_PCH_GUI} <QWidget> <QApplication> <QDialog> <QPushButton> <QLabel> <QLineEdit> <QCheckBox>
    <QListWidget> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QFormLayout> <QTabWidget> <QAction> <QComboBox> <QMenu>
    <QRadioButton> <QSpinBox> <QToolBar> <QButtonGroup> <QToolButton> <QPlainTextEdit> <QTreeWidget> <QGroupBox>
    <QMainWindow> <QMenuBar>)
set(PM_PCH_TESTS ${PM_PCH_WIDGETS} <gtest/gtest.h>)

# The kind of precompiled set a target reads: tests for the test programs, else from its link closure: widgets,
# gui, core or none.
function(pm_pch_kind target out)
    pm_link_closure(closure ${target})
    get_target_property(test_program ${target} PM_TEST_PROGRAM)
    if(test_program)
        set(kind tests)
    elseif(Qt6::Widgets IN_LIST closure)
        set(kind widgets)
    elseif(Qt6::Gui IN_LIST closure)
        set(kind gui)
    elseif(Qt6::Core IN_LIST closure)
        set(kind core)
    else()
        set(kind none)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the tree the precompiled set of its kind. Called once, after every folder.
# A target opts out with the property PM_NO_PCH.
function(pm_apply_pch)
    if(NOT PM_PCH)
        return()
    endif()
    set(hosts_dir ${PROJECT_BINARY_DIR}/pch)
    file(WRITE ${hosts_dir}/host.cpp.in "// The host of one precompiled header set.\n")
    configure_file(${hosts_dir}/host.cpp.in ${hosts_dir}/host.cpp COPYONLY)
    set(kinds core gui widgets)
    if(TARGET GTest::gtest)
        list(APPEND kinds tests)
    endif()
    foreach(kind ${kinds})
        add_library(pm_pch_${kind} STATIC ${hosts_dir}/host.cpp)
        set_target_properties(pm_pch_${kind} PROPERTIES AUTOMOC OFF)
        string(TOUPPER ${kind} upper)
        target_precompile_headers(pm_pch_${kind} PRIVATE ${PM_PCH_${upper}})
    endforeach()
    target_link_libraries(pm_pch_core PRIVATE Qt6::Core)
    target_link_libraries(pm_pch_gui PRIVATE Qt6::Gui)
    target_link_libraries(pm_pch_widgets PRIVATE Qt6::Widgets)
    if(TARGET pm_pch_tests)
        target_link_libraries(pm_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
        target_compile_options(pm_pch_tests PRIVATE ${PM_TEST_OPTIMIZE})
    endif()

    pm_tree_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 1 t)
        get_target_property(type ${t} TYPE)
        get_target_property(opt_out ${t} PM_NO_PCH)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR opt_out OR t MATCHES "^pm_pch_")
            continue()
        endif()
        pm_pch_kind(${t} kind)
        if(NOT kind STREQUAL "none" AND TARGET pm_pch_${kind})
            target_precompile_headers(${t} REUSE_FROM pm_pch_${kind})
        endif()
    endforeach()
endfunction()

# Leaves Qt's meta-object compiler to the targets that need it, and its form compiler to those that list a form.
# Each AUTOMOC target costs a scan step and the
# compile of its (often empty) moc collection, which reads a precompiled set too; a target none of whose sources,
# nor the headers beside them that AUTOMOC would look at, declares a Qt meta-object has it switched off.
# Called once, after every folder.
function(pm_apply_automoc)
    pm_tree_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 dir)
        list(GET entry 1 t)
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(automoc ${t} AUTOMOC)
        get_target_property(sources ${t} SOURCES)
        if(NOT sources)
            continue()
        endif()
        # A form made in Qt Designer is listed among the target's sources; its ui_<form>.h is made by AUTOUIC.
        set(forms ${sources})
        list(FILTER forms INCLUDE REGEX "\\.ui$")
        if(forms)
            set_target_properties(${t} PROPERTIES AUTOUIC ON)
        endif()
        if(NOT automoc)
            continue()
        endif()
        set(needed OFF)
        foreach(source ${sources})
            if(source MATCHES "^\\$<")
                set(needed ON) # a generator expression: not known before the build
                break()
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
            get_filename_component(stem "${path}" NAME_WLE)
            get_filename_component(folder "${path}" DIRECTORY)
            set(candidates "${path}")
            foreach(ext .h .hpp .hh .hxx)
                list(APPEND candidates "${folder}/${stem}${ext}" "${folder}/${stem}_p${ext}")
            endforeach()
            foreach(file ${candidates})
                if(NOT EXISTS "${file}")
                    if(file STREQUAL path)
                        set(needed ON) # made at build time: let AUTOMOC look
                    endif()
                    continue()
                endif()
                file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|\\.moc\"")
                if(hits)
                    set(needed ON)
                    break()
                endif()
            endforeach()
            if(needed)
                break()
            endif()
        endforeach()
        if(NOT needed)
            set_target_properties(${t} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
endfunction()
