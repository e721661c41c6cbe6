# Checks that a program needs no DLL beside it but busbridge.dll: every other DLL it imports is
# one that Windows itself has (the compiler's run-time libraries are linked in, not imported).
# cmake -DOBJDUMP=... -DPROGRAM=x.exe -P check_program_imports.cmake
cmake_minimum_required(VERSION 3.25)
set(windows_own advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
  ole32.dll shell32.dll user32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${result}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
set(imports)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "DLL Name: " "" name "${line}")
  string(TOLOWER "${name}" name)
  list(APPEND imports ${name})
endforeach()
if(NOT "busbridge.dll" IN_LIST imports)
  message(FATAL_ERROR "${PROGRAM} does not import busbridge.dll: ${imports}")
endif()
foreach(name IN LISTS imports)
  if(NOT name STREQUAL "busbridge.dll" AND NOT name IN_LIST windows_own)
    message(FATAL_ERROR "${PROGRAM} needs ${name} beside it (imports: ${imports})")
  endif()
endforeach()
message(STATUS "${PROGRAM} imports ${imports}")
