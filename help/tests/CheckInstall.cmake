# Installs the build into a fresh prefix and checks that the programs and the data they look for are where an
# installed program finds them: bin/<program> and share/corvane/... beside it (platform/ShippedFolders.h).
# cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    bin/penmoor bin/glassleaf bin/vigilo bin/tessel bin/spoolix bin/purgelo
    share/corvane/help/penmoor.vek share/corvane/help/glassleaf.vek share/corvane/help/vigilo.vek
    share/corvane/help/tessel.vek share/corvane/help/vigilo/index.html share/corvane/help/tessel/index.html
    share/corvane/penmoor/es_vek/indexE.vek share/corvane/penmoor/es_vek/garden.vek
    share/corvane/penmoor/es_vek/recipes.vek share/corvane/penmoor/es_vek/demoQLM.vek
    share/corvane/penmoor/Templates/article.vek share/corvane/penmoor/Templates/contact.vek
    share/corvane/penmoor/HypTemplates/manual.vek share/corvane/penmoor/HypTemplates/album.vek)
set(missing)
foreach(file ${expected})
    if(NOT EXISTS ${PREFIX}/${file})
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "not installed: ${missing}")
endif()
file(REMOVE_RECURSE ${PREFIX})
