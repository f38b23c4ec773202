# Header-only libraries for a cross build. Debian installs CLI11 and
# nlohmann-json for the build machine only; their headers serve any target,
# but adding the build machine's /usr/include to a cross build would mix its C
# library's headers with the target's. So only each library's own header
# folder is copied into the build tree, and an imported target of the usual
# name points there.
#
#   pdfsettings_header_only_for_target(CLI11::CLI11 CLI CLI/CLI.hpp)
#   pdfsettings_header_only_for_target(nlohmann_json::nlohmann_json nlohmann nlohmann/json.hpp)
function(pdfsettings_header_only_for_target target folder probe)
  if(TARGET ${target})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${probe}" probe_variable)
  find_path(PDFSETTINGS_BUILD_MACHINE_${probe_variable} ${probe}
            PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(found ${PDFSETTINGS_BUILD_MACHINE_${probe_variable}})
  if(NOT found)
    return()
  endif()
  set(staged ${CMAKE_BINARY_DIR}/header-only)
  file(COPY ${found}/${folder} DESTINATION ${staged})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
endfunction()
