# Tests of what an install and the packages give a host developer, a user and
# an administrator: the build installed into a prefix of its own (label
# install) and the Debian packages (label package). `ctest -L install` or
# `ctest -L package` runs one kind. A test whose tool is missing is skipped
# and says why. The sanitizer build leaves them out: consumers would need its
# runtime flags.
if(PDFSETTINGS_SANITIZE OR WIN32)
  return()
endif()
set(PDFSETTINGS_INSTALL_TEST_PREFIX ${CMAKE_BINARY_DIR}/installed)
function(pdfsettings_install_check script name label)
  add_test(NAME ${label}_${name}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script} ${name} ${CMAKE_BINARY_DIR}
                   ${PDFSETTINGS_INSTALL_TEST_PREFIX} ${PROJECT_SOURCE_DIR})
  set_tests_properties(${label}_${name} PROPERTIES LABELS "${label};${ARGN}" SKIP_RETURN_CODE 77)
endfunction()

pdfsettings_install_check(check.sh install install)
set_tests_properties(install_install PROPERTIES FIXTURES_SETUP installed_tree)
foreach(check tool find_package pkgconfig)
  pdfsettings_install_check(check.sh ${check} install)
  set_tests_properties(install_${check} PROPERTIES FIXTURES_REQUIRED installed_tree)
endforeach()

pdfsettings_install_check(package_check.sh build package)
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP debian_packages)
pdfsettings_install_check(package_check.sh contents package)
pdfsettings_install_check(package_check.sh lintian package lintian)
pdfsettings_install_check(package_check.sh throwaway_root package root)
set_tests_properties(package_contents package_lintian package_throwaway_root
                     PROPERTIES FIXTURES_REQUIRED debian_packages)
# Packing, compressing and compiling load every core; alone, they do not
# crowd the tests that run beside them (some of which compare costs).
set_tests_properties(install_find_package install_pkgconfig package_build package_lintian
                     package_throwaway_root PROPERTIES RUN_SERIAL TRUE)
