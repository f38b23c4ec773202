# Tests of the installed tree: the build installed into a prefix of its own,
# the installed tool, a host built through find_package, a program built
# through pkg-config, and the Debian package. The sanitizer build leaves them
# out: consumers would need its runtime flags.
if(PDFSETTINGS_SANITIZE OR WIN32)
  return()
endif()
set(PDFSETTINGS_INSTALL_TEST_PREFIX ${CMAKE_BINARY_DIR}/installed)
function(pdfsettings_install_check name)
  add_test(NAME install_${name}
           COMMAND ${CMAKE_COMMAND} -DCHECK=${name} -DBUILD=${CMAKE_BINARY_DIR}
                   -DPREFIX=${PDFSETTINGS_INSTALL_TEST_PREFIX} -DSOURCE=${CMAKE_CURRENT_LIST_DIR}
                   -P ${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)
endfunction()
pdfsettings_install_check(install)
set_tests_properties(install_install PROPERTIES FIXTURES_SETUP installed_tree)
foreach(check tool find_package pkgconfig)
  pdfsettings_install_check(${check})
  set_tests_properties(install_${check} PROPERTIES FIXTURES_REQUIRED installed_tree)
endforeach()
find_program(PDFSETTINGS_DPKG_DEB dpkg-deb)
if(PDFSETTINGS_DPKG_DEB)
  pdfsettings_install_check(deb)
  # cpack installs the same build tree; not at the same time as the fixture.
  set_tests_properties(install_deb PROPERTIES RESOURCE_LOCK build_tree_install)
  set_tests_properties(install_install PROPERTIES RESOURCE_LOCK build_tree_install)
endif()
