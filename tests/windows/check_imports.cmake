# Each DLL and program in FOLDER, and LIBRARY, imports only system DLLs: the
# runtime is linked in, so no libstdc++, libgcc or winpthread DLL may be named.
#
#   cmake -DOBJDUMP=... -DFOLDER=bin -DLIBRARY=bin/pdfsettings.dll -P check_imports.cmake
cmake_minimum_required(VERSION 3.22)
file(GLOB BINARIES ${FOLDER}/*.dll ${FOLDER}/*.exe)
list(APPEND BINARIES ${LIBRARY})
list(REMOVE_DUPLICATES BINARIES)
# ws2_32 and bcrypt: the editor's sockets and its token.
set(system_dlls kernel32.dll shell32.dll advapi32.dll user32.dll ole32.dll msvcrt.dll ucrtbase.dll
                ws2_32.dll bcrypt.dll)
set(faults)
foreach(binary IN LISTS BINARIES)
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" rows "${headers}")
  if(NOT rows)
    list(APPEND faults "${binary} imports nothing: no import table was read")
  endif()
  set(names)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^DLL Name: " "" name "${row}")
    string(TOLOWER "${name}" lower)
    list(APPEND names "${name}")
    # The universal C runtime comes as api-ms-win-crt-*.dll forwarders.
    if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-crt-[a-z0-9-]+\\.dll$")
      list(APPEND faults "${binary} imports ${name}")
    endif()
  endforeach()
  message(STATUS "${binary}: ${names}")
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "not a system DLL:\n  ${text}")
endif()
