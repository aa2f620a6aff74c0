# The doubles of the page seam (FakePageView.h), with no test main: the test programs link them through
# pm_testdoc, the fuzz targets directly. Included from testing/ and, in a fuzz-only build, from fuzz/.
if(NOT TARGET pm_doubles)
    add_library(pm_doubles STATIC ${PROJECT_SOURCE_DIR}/testing/FakePageView.cpp)
    target_include_directories(pm_doubles PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(pm_doubles PUBLIC document Qt6::Widgets)
endif()
