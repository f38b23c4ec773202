# GoogleTest built for the target from Debian's googletest sources, for a
# cross build where the build machine's GoogleTest libraries cannot be used.
# Gives the same targets as find_package(GTest): GTest::gtest, GTest::gtest_main
# (GoogleTest's own build names them so).
set(PDFSETTINGS_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources built for the target")
if(NOT EXISTS ${PDFSETTINGS_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${PDFSETTINGS_GOOGLETEST_SOURCE_DIR} "
                      "(Debian package googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${PDFSETTINGS_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(lib gtest gtest_main)
  # Its headers are third-party: our warnings-as-errors stop at them.
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
endforeach()
