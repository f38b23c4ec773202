# Installation in three parts, which the packages follow:
#   module  the component library hosts load, and the sample settings files
#           in the shared settings folder
#   dev     the interface headers, the reference host (libkovhost.a and its
#           headers), the CMake package and the pkg-config files
#   tool    the command-line host
# `cmake --install BUILD --component NAME` installs one of them.
include(CMakePackageConfigHelpers)

set(PDFSETTINGS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pdfsettings)
set(PDFSETTINGS_KOVHOST_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kovhost)
set(PDFSETTINGS_MODULE_FILE
    ${CMAKE_SHARED_LIBRARY_PREFIX}pdfsettings${CMAKE_SHARED_LIBRARY_SUFFIX})

# The build tree keeps the component where the install puts it, relative to
# the programs, so that the tool finds it the same way in both.
set_target_properties(pdfsettings_lib PROPERTIES
                      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${PDFSETTINGS_MODULE_DIR})

install(TARGETS pdfsettings_lib
        LIBRARY DESTINATION ${PDFSETTINGS_MODULE_DIR} COMPONENT module NAMELINK_SKIP
        RUNTIME DESTINATION ${PDFSETTINGS_MODULE_DIR} COMPONENT module
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(TARGETS kovhost ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
if(TARGET pdfsettings_tool)
  install(TARGETS pdfsettings_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kov DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/host/kovhost.h ${PROJECT_SOURCE_DIR}/host/books.h
        DESTINATION ${PDFSETTINGS_KOVHOST_INCLUDEDIR} COMPONENT dev)

# The shared settings folder and the pkg-config files depend on the prefix
# the install runs with (`cmake --install --prefix`, or cpack's /usr), so
# they are placed when it runs; see install_time.cmake.in.
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_time.cmake.in
               ${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake @ONLY)
install(CODE "include(\"${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake\")
pdfsettings_install_samples()" COMPONENT module)
install(CODE "include(\"${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake\")
pdfsettings_install_pkgconfig()" COMPONENT dev)

# The CMake package, relocatable: every path is relative to where it lies.
set(PDFSETTINGS_MODULE_LOCATION ${PDFSETTINGS_MODULE_DIR}/${PDFSETTINGS_MODULE_FILE})
set(PDFSETTINGS_KOVHOST_LOCATION
    ${CMAKE_INSTALL_LIBDIR}/${CMAKE_STATIC_LIBRARY_PREFIX}kovhost${CMAKE_STATIC_LIBRARY_SUFFIX})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/pdfsettingsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pdfsettingsConfig.cmake
  INSTALL_DESTINATION ${PDFSETTINGS_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR PDFSETTINGS_KOVHOST_INCLUDEDIR PDFSETTINGS_MODULE_LOCATION
            PDFSETTINGS_KOVHOST_LOCATION)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pdfsettingsConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pdfsettingsConfig.cmake
              ${PROJECT_BINARY_DIR}/pdfsettingsConfigVersion.cmake
        DESTINATION ${PDFSETTINGS_CMAKE_DIR} COMPONENT dev)

if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/package_debian.cmake)
endif()
