# The DLL's export table holds the names of the version script's global
# section under their plain names, and nothing else. A listed function that
# the library does not define yet is not required; one that it defines must
# be exported.
#
#   cmake -DOBJDUMP=... -DLIBRARY=pdfsettings.dll -DEXPORTS_MAP=exports.map -P check_exports.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed")
endif()
execute_process(COMMAND ${OBJDUMP} -t ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -t ${LIBRARY} failed")
endif()

# Names of the export table: the lines after "[Ordinal/Name Pointer] Table",
# each "[   n] Name", up to the first blank line.
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
string(SUBSTRING "${headers}" ${start} -1 table)
string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" rows "${table}")
set(exported)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${row}")
  list(APPEND exported "${name}")
endforeach()

# The global names of the version script.
file(READ ${EXPORTS_MAP} map)
string(REGEX REPLACE ".*global:(.*)local:.*" "\\1" global "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" listed "${global}")

set(faults)
foreach(name IN LISTS exported)
  if(NOT name IN_LIST listed)
    list(APPEND faults "exports ${name}, which is not one of the component's functions")
  endif()
endforeach()
foreach(name IN LISTS listed)
  # A defined external symbol of that name in the DLL's symbol table.
  string(REGEX MATCH "\\(sec +[1-9][0-9]*\\)[^\n]*\\(scl +2\\)[^\n]* ${name}\n" defined "${symbols}")
  if(defined AND NOT name IN_LIST exported)
    list(APPEND faults "defines ${name} but does not export it under that name")
  endif()
endforeach()
foreach(name PDFSettingsGetVersion PDFSettingsInitialize PDFSettingsTerminate)
  if(NOT name IN_LIST exported)
    list(APPEND faults "does not export ${name}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${LIBRARY}:\n  ${text}\nexport table: ${exported}")
endif()
message(STATUS "exports: ${exported}")
