# Checks that keep the layers and the reader's link-time split true.
#
# The reader (Glassleaf) links only the libraries in PM_READER_LIBS; writer-only libraries carry the target property
# PM_WRITER_ONLY. A library whose name does not end in _widgets, _gui or _views links no Qt Widgets (the list is
# computed: pm_widget_free_targets); a library whose name ends in _core links no Qt GUI module either
# (pm_core_targets). Each rule is checked twice: the link closure of the set is compared with what
# it must not reach (a CTest test per rule), and a small program links the whole of every library of the set
# (every object file, used or not), so a reference from shared code to a writer-only symbol, or from a model to a
# widget, is an undefined symbol and the build fails.

# The targets a list of targets links, directly or through others (imported targets included, by name).
function(pm_link_closure out)
    set(seen "")
    set(queue ${ARGN})
    while(queue)
        list(POP_FRONT queue item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item STREQUAL "" OR item MATCHES "^\\$<" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(TARGET ${item})
            get_target_property(type ${item} TYPE)
            set(deps "")
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${item} LINK_LIBRARIES)
                if(direct)
                    list(APPEND deps ${direct})
                endif()
            endif()
            get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
            if(iface)
                list(APPEND deps ${iface})
            endif()
            list(APPEND queue ${deps})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# pm_check_link_set(<name> SET <targets...> FORBID <targets...>): a CTest test that fails when the closure of SET
# reaches one of FORBID.
function(pm_check_link_set name)
    cmake_parse_arguments(ARG "" "" "SET;FORBID" ${ARGN})
    pm_link_closure(closure ${ARG_SET})
    string(REPLACE ";" "," closure_arg "${closure}")
    string(REPLACE ";" "," forbid_arg "${ARG_FORBID}")
    add_test(NAME LinkSet.${name}
             COMMAND ${CMAKE_COMMAND} "-DCLOSURE=${closure_arg}" "-DFORBID=${forbid_arg}" "-DNAME=${name}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLinkSet.cmake)
    set_tests_properties(LinkSet.${name} PROPERTIES LABELS "unit;layers")
endfunction()

# pm_whole_archive_program(<name> SOURCES ... LIBS ... [EXTRA ...]): a program that links every object file of
# LIBS (EXTRA: further libraries linked the usual way), run as a test.
function(pm_whole_archive_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTRA" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set(archives "")
    foreach(lib ${ARG_LIBS})
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            list(APPEND archives "$<TARGET_FILE:${lib}>")
        endif()
    endforeach()
    # The archives whole first; the libraries again after them for their include folders and their own
    # dependencies (nothing more is taken from them: every object is already in).
    target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${ARG_LIBS}
                          ${ARG_EXTRA})
    add_test(NAME LinkSet.${name} COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${name}>)
    set_tests_properties(LinkSet.${name} PROPERTIES LABELS "unit;layers")
endfunction()

# The libraries and programs the products are made of, as "<folder>|<target>|<type>" items (folder relative to
# the source root, "." for the root): every target of the tree but test programs and their object libraries, test
# support (testing/), benchmarks, fuzz targets and the precompiled-header hosts.
function(pm_product_targets out)
    set(found "")
    pm_tree_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 dir)
        list(GET entry 1 t)
        get_target_property(type ${t} TYPE)
        get_target_property(test_program ${t} PM_TEST_PROGRAM)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
        if(rel STREQUAL "")
            set(rel .)
        endif()
        if(test_program OR t MATCHES "^(pm_pch_|tests_)" OR rel MATCHES "^(testing|bench|fuzz)(/|$)"
           OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        list(APPEND found "${rel}|${t}|${type}")
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The product libraries (programs and loadable modules left out) whose names match (MATCHING) or do not match
# (NOT_MATCHING) a regular expression.
function(pm_product_libraries out)
    cmake_parse_arguments(ARG "" "MATCHING;NOT_MATCHING" "" ${ARGN})
    set(found "")
    pm_product_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 1 t)
        list(GET entry 2 type)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$"
           OR (ARG_MATCHING AND NOT t MATCHES "${ARG_MATCHING}")
           OR (ARG_NOT_MATCHING AND t MATCHES "${ARG_NOT_MATCHING}"))
            continue()
        endif()
        list(APPEND found ${t})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries that must work without widgets: every product library whose name does not end in _widgets, _gui
# or _views (the names of the libraries that hold views). Programs and loadable modules (the add-in) are the ends
# that compose libraries, not libraries others link: they are left out.
function(pm_widget_free_targets out)
    pm_product_libraries(found NOT_MATCHING "_(widgets|gui|views)$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries that must work with QtCore alone, without Qt's GUI module: every product library whose name ends in
# _core (the part of a layer that opening, reading and searching documents needs; its GUI part links it).
function(pm_core_targets out)
    pm_product_libraries(found MATCHING "_core$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# pm_check_each_link_set(<suffix> <forbidden> <targets...>): a pm_check_link_set test "<target><suffix>" for each
# target alone.
function(pm_check_each_link_set suffix forbid)
    foreach(t ${ARGN})
        pm_check_link_set(${t}${suffix} SET ${t} FORBID ${forbid})
    endforeach()
endfunction()

# The writer-only libraries among all targets of the tree.
function(pm_writer_only_targets out)
    set(found "")
    pm_tree_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 1 t)
        get_target_property(w ${t} PM_WRITER_ONLY)
        if(w)
            list(APPEND found ${t})
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes the tree's libraries and programs with the tree targets each links directly, one per line:
# "<target> <folder> <kind> <widgets|-> <writer-only|-> <dependency>..." (kind: library, program or module;
# widgets: it reaches Qt Widgets). scripts/layers draws docs/LAYERS.md from it; a test keeps that page current.
function(pm_write_target_graph file)
    pm_product_targets(all)
    set(names "")
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 1 t)
        list(APPEND names ${t})
    endforeach()
    set(lines "")
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 rel)
        list(GET entry 1 t)
        list(GET entry 2 type)
        if(type STREQUAL "EXECUTABLE")
            set(kind program)
        elseif(type STREQUAL "MODULE_LIBRARY")
            set(kind module)
        else()
            set(kind library)
        endif()
        pm_link_closure(closure ${t})
        set(widgets -)
        if(Qt6::Widgets IN_LIST closure)
            set(widgets widgets)
        endif()
        get_target_property(w ${t} PM_WRITER_ONLY)
        set(writer -)
        if(w)
            set(writer writer-only)
        endif()
        set(deps "")
        foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            if(prop STREQUAL "LINK_LIBRARIES" AND type STREQUAL "INTERFACE_LIBRARY")
                continue()
            endif()
            get_target_property(direct ${t} ${prop})
            foreach(d ${direct})
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
                if(d IN_LIST names AND NOT d IN_LIST deps AND NOT d STREQUAL t)
                    list(APPEND deps ${d})
                endif()
            endforeach()
        endforeach()
        list(SORT deps)
        string(REPLACE ";" " " deps "${deps}")
        list(APPEND lines "${t} ${rel} ${kind} ${widgets} ${writer} ${deps}")
    endforeach()
    list(SORT lines)
    string(REPLACE ";" "\n" text "${lines}")
    file(WRITE "${file}.new" "${text}\n")
    configure_file("${file}.new" "${file}" COPYONLY)
endfunction()
