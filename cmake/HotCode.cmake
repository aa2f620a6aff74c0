# The hot loops at full optimisation. Release is -O2 for the whole tree (see CMakeLists.txt), but at -O2 g++ 12
# leaves the byte and word loops of the ciphers, digests, compressors and picture measures scalar, and they ran
# two to four times slower there. Only the sources listed with pm_hot_sources are compiled at -O3; each is
# compiled on its own (a unity batch shares one set of options): about 2 seconds of processor time a file, most of
# it reading the precompiled headers.
# Debug builds keep their own optimisation.
set(PM_HOT_OPTIMIZE $<$<CONFIG:Release,RelWithDebInfo>:-O3>)

# pm_hot_sources(<target> <source>...): compiles the given sources of <target>, named relative to the calling
# folder, at -O3.
function(pm_hot_sources target)
    foreach(source ${ARGN})
        get_filename_component(full "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        get_target_property(sources ${target} SOURCES)
        set(listed OFF)
        foreach(s ${sources})
            get_filename_component(s_full "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
            if(s_full STREQUAL full)
                set(listed ON)
            endif()
        endforeach()
        if(NOT listed)
            message(FATAL_ERROR "pm_hot_sources: ${source} is not a source of ${target}")
        endif()
        set_property(SOURCE "${full}" APPEND PROPERTY COMPILE_OPTIONS ${PM_HOT_OPTIMIZE})
        set_property(SOURCE "${full}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()
