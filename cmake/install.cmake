# Installation and packaging: the component, the command-line host, the
# public headers, the reference host for other hosts, a CMake package
# configuration, a pkg-config file and the sample settings files in the
# shared settings folder; `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PDFSETTINGS_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pdfsettings)
set(PDFSETTINGS_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(PDFSETTINGS_KOVHOST_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kovhost)

# The shared settings folder is <common application-data folder>/Orlix/Orlix PDF/Settings,
# the common folder being the first of $XDG_CONFIG_DIRS (default /etc/xdg). With the
# prefix /usr that is /etc/xdg itself; under any other prefix, <prefix>/etc/xdg, which
# a user names in XDG_CONFIG_DIRS.
if(WIN32)
  set(PDFSETTINGS_SAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/pdfsettings/samples)
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(PDFSETTINGS_SAMPLES_DIR "/etc/xdg/Orlix/Orlix PDF/Settings")
else()
  set(PDFSETTINGS_SAMPLES_DIR "${CMAKE_INSTALL_SYSCONFDIR}/xdg/Orlix/Orlix PDF/Settings")
endif()
if(IS_ABSOLUTE "${PDFSETTINGS_SAMPLES_DIR}")
  set(PDFSETTINGS_SAMPLES_PC_DIR "${PDFSETTINGS_SAMPLES_DIR}")
else()
  set(PDFSETTINGS_SAMPLES_PC_DIR "\${prefix}/${PDFSETTINGS_SAMPLES_DIR}")
endif()

install(TARGETS pdfsettings_lib
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS kovhost ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET pdfsettings_tool)
  install(TARGETS pdfsettings_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kov DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/host/kovhost.h ${PROJECT_SOURCE_DIR}/host/books.h
        DESTINATION ${PDFSETTINGS_KOVHOST_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION "${PDFSETTINGS_SAMPLES_DIR}"
        FILES_MATCHING PATTERN "*.joboptions")

# Package configuration, relocatable: every path is relative to where it lies.
set(PDFSETTINGS_LIBRARY_FILE
    ${CMAKE_SHARED_LIBRARY_PREFIX}pdfsettings${CMAKE_SHARED_LIBRARY_SUFFIX})
if(WIN32)
  set(PDFSETTINGS_LIBRARY_LOCATION ${CMAKE_INSTALL_BINDIR}/${PDFSETTINGS_LIBRARY_FILE})
else()
  set(PDFSETTINGS_LIBRARY_LOCATION ${CMAKE_INSTALL_LIBDIR}/${PDFSETTINGS_LIBRARY_FILE})
endif()
set(PDFSETTINGS_IMPORT_LIBRARY_LOCATION
    ${CMAKE_INSTALL_LIBDIR}/${CMAKE_IMPORT_LIBRARY_PREFIX}pdfsettings${CMAKE_IMPORT_LIBRARY_SUFFIX})
set(PDFSETTINGS_KOVHOST_LOCATION
    ${CMAKE_INSTALL_LIBDIR}/${CMAKE_STATIC_LIBRARY_PREFIX}kovhost${CMAKE_STATIC_LIBRARY_SUFFIX})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/pdfsettingsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pdfsettingsConfig.cmake
  INSTALL_DESTINATION ${PDFSETTINGS_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR PDFSETTINGS_KOVHOST_INCLUDEDIR PDFSETTINGS_LIBRARY_LOCATION
            PDFSETTINGS_IMPORT_LIBRARY_LOCATION PDFSETTINGS_KOVHOST_LOCATION)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pdfsettingsConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pdfsettingsConfig.cmake
              ${PROJECT_BINARY_DIR}/pdfsettingsConfigVersion.cmake
        DESTINATION ${PDFSETTINGS_CMAKE_DIR})

file(RELATIVE_PATH PDFSETTINGS_PC_PREFIX_FROM_PCFILEDIR "/prefix/${PDFSETTINGS_PKGCONFIG_DIR}" "/prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/pdfsettings.pc.in ${PROJECT_BINARY_DIR}/pdfsettings.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pdfsettings.pc DESTINATION ${PDFSETTINGS_PKGCONFIG_DIR})

# Debian package of the same tree, under the configured prefix.
set(CPACK_PACKAGE_NAME pdfsettings)
set(CPACK_PACKAGE_VENDOR "pdfsettings project")
set(CPACK_PACKAGE_CONTACT "pdfsettings maintainers <pdfsettings@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Settings component for PDF conversion, its command-line host and sample settings")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
