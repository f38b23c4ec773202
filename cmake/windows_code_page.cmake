# Windows programs that run in the UTF-8 code page (cmake/windows/utf8_code_page.rc):
# the registry's and the C runtime's narrow functions then take and give
# UTF-8, as the POSIX layer's do. A DLL cannot choose its code page; the
# program that loads it does, so every program of ours sets it.
#
#   pdfsettings_utf8_code_page(my_program)
if(WIN32)
  enable_language(RC)
endif()

function(pdfsettings_utf8_code_page target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/utf8_code_page.rc)
    # windres finds the manifest through the include path.
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/cmake/windows/utf8_code_page.rc APPEND PROPERTY
                 INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/cmake/windows)
  endif()
endfunction()
