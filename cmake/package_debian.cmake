# Debian packages of the three install parts, for the system prefix whatever
# prefix the build was configured with: `cpack` in the build folder makes
#   pdfsettings-module  the component library and the sample settings (conffiles)
#   pdfsettings-dev     headers, reference host, CMake and pkg-config files
#   pdfsettings-tool    the command-line host
#   pdfsettings-dbg     the debug symbols of the component and the tool
# The binaries in the packages are stripped.
set(PDFSETTINGS_MAINTAINER
    "Seed c1610205 maintainers <maintainers@users.noreply.c-seed-c1610205.example>"
    CACHE STRING "Maintainer of the Debian packages: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pdfsettings)
set(CPACK_PACKAGE_VENDOR "pdfsettings project")
set(CPACK_PACKAGE_CONTACT "${PDFSETTINGS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PDFSETTINGS_MAINTAINER}")
# Installed with DESTDIR and the prefix /usr, so that the parts placed when
# the install runs (settings folder, pkg-config files) see the system prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL module dev tool dbg)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DBG_PACKAGE_SECTION debug)

set(CPACK_COMPONENT_MODULE_DESCRIPTION "settings component for PDF conversion
The pdfsettings component reads, checks, changes and writes sets of PDF
conversion settings (.joboptions files: PostScript text holding a parameter
dictionary) and lists the settings files installed on the machine. Programs
load it at run time and speak to it through their interface broker.

This package holds the component library and sample settings files for the
shared settings folder below /etc/xdg.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "settings component for PDF conversion - development files
The pdfsettings component reads, checks, changes and writes sets of PDF
conversion settings (.joboptions files) for the programs that load it.

This package holds what a program needs to load and run the component: the
C interface headers, the reference host (a static library with the interface
broker and object model the component expects), a CMake package and
pkg-config files that name the installed component.")
set(CPACK_COMPONENT_DBG_DESCRIPTION "debug symbols of the pdfsettings component and tool
The pdfsettings component reads, checks, changes and writes sets of PDF
conversion settings (.joboptions files) for the programs that load it.

This package holds the debug symbols of the component library and of the
pdfsettings command, which debuggers find by the build id of each binary.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION "command-line tool for PDF conversion settings files
The pdfsettings command loads the pdfsettings component and uses it to list
the installed settings files and to show, format, check, change, create and
compare .joboptions files, with text or JSON output.")
# The packages that need the component say so; CPack turns this into
# Depends on the same version.
set(CPACK_COMPONENT_DEV_DEPENDS module)
set(CPACK_COMPONENT_TOOL_DEPENDS module)
set(CPACK_COMPONENT_DBG_DEPENDS module)

# Packaging alone: EXCLUDE_FROM_ALL keeps these out of a plain
# `cmake --install`, while cpack, which installs each part by name, has them.
set(PDFSETTINGS_DEBUG_BINARIES "\"$<TARGET_FILE:pdfsettings_lib>\"")
if(TARGET pdfsettings_tool)
  string(APPEND PDFSETTINGS_DEBUG_BINARIES " \"$<TARGET_FILE:pdfsettings_tool>\"")
endif()
install(CODE "include(\"${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake\")
pdfsettings_install_debug_symbols(${PDFSETTINGS_DEBUG_BINARIES})"
        COMPONENT dbg EXCLUDE_FROM_ALL)
install(CODE "include(\"${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake\")
pdfsettings_strip_static_library(\"${PDFSETTINGS_KOVHOST_LOCATION}\")"
        COMPONENT dev EXCLUDE_FROM_ALL)

# Every package carries the copyright and the changelog, as Debian asks.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
find_program(PDFSETTINGS_GZIP gzip)
if(PDFSETTINGS_GZIP)
  set(PDFSETTINGS_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  # -n: no name or time stamp, so the file is the same in every build.
  execute_process(COMMAND ${PDFSETTINGS_GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                  OUTPUT_FILE ${PDFSETTINGS_DEBIAN_CHANGELOG} RESULT_VARIABLE gzipStatus)
  if(NOT gzipStatus EQUAL 0)
    message(FATAL_ERROR "gzip could not compress the Debian changelog")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
  foreach(component module dev tool dbg)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${PDFSETTINGS_DEBIAN_CHANGELOG}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pdfsettings-${component}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()

# The sample settings are configuration files: dpkg keeps an administrator's
# changes on upgrade and removal and deletes them only on purge.
include(${PROJECT_BINARY_DIR}/pdfsettings_install_time.cmake)
function(pdfsettings_write_conffiles file)
  set(CMAKE_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
  pdfsettings_settings_folder(folder)
  file(GLOB samples RELATIVE ${PROJECT_SOURCE_DIR}/samples CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/samples/*.joboptions)
  list(SORT samples)
  set(lines "")
  foreach(sample IN LISTS samples)
    string(APPEND lines "${folder}/${sample}\n")
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
pdfsettings_write_conffiles(${PROJECT_BINARY_DIR}/debian/conffiles)
# lintian reads a conffiles line as words, and so every sample, whose folder
# "Orlix PDF" has a blank, as a relative path plus unknown instructions;
# dpkg takes the whole line as the path (the conffiles test shows it).
foreach(component module)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/pdfsettings-${component}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME pdfsettings-${component} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
set(CPACK_DEBIAN_MODULE_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/open_folders.cmake)

include(CPack)
