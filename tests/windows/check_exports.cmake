# Checks busbridge.dll's tables as the cross toolchain's objdump reads them.
#   -DDLL=busbridge.dll: its export table holds exactly the expected names at their ordinals,
#    nothing at ordinal 18, and SendSend at SendReceive's address.
#   -DPROGRAM=x.exe: a program that calls every export imports exactly these names, undecorated,
#    from busbridge.dll (what its import library made it ask for).
# cmake -DOBJDUMP=... (-DDLL=... | -DPROGRAM=...) -P check_exports.cmake
cmake_minimum_required(VERSION 3.25)
set(expected
  SendReceive=1 SendSend=2 IICError=3 ErrorString=4 IICInit=5 IICClose=6 Send=7 SendSub=8
  SendSubInterLeaved=9 Receive=10 ReceiveSub=11 ReceiveSubInterLeaved=12 SetAddress=13
  BusScan=14 GetDeviceAddress=15 WriteParPortData=16 ReadParPortStatus=17 GetVersions=19
  CheckI2CBus=20)

set(sorted_expected ${expected})
list(SORT sorted_expected)
string(REGEX REPLACE "=[0-9]+" "" expected_names "${sorted_expected}")

function(read_tables file)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${file} failed: ${result}")
  endif()
  set(dump "${text}" PARENT_SCOPE)
endfunction()

if(PROGRAM)
  read_tables(${PROGRAM})
  # "\tDLL Name: busbridge.dll", a heading line, then "\t8508\t    4  ErrorString" per import.
  if(NOT dump MATCHES "DLL Name: busbridge\\.dll\n[^\n]*\n(([^\n]+\n)*)")
    message(FATAL_ERROR "${PROGRAM} imports nothing from busbridge.dll")
  endif()
  string(REGEX MATCHALL "[^ \t\n]+\n" imported "${CMAKE_MATCH_1}")
  string(REPLACE "\n" "" imported "${imported}")
  list(SORT imported)
  if(NOT imported STREQUAL expected_names)
    message(FATAL_ERROR "${PROGRAM} imports [${imported}] from busbridge.dll, want [${expected_names}]")
  endif()
  message(STATUS "${PROGRAM} imports the 19 plain names from busbridge.dll")
  return()
endif()

read_tables(${DLL})

if(NOT dump MATCHES "Ordinal Base ([0-9]+)")
  message(FATAL_ERROR "no export table in ${DLL}")
endif()
set(base ${CMAKE_MATCH_1})

# Export Address Table lines: "[   0] +base[   1] 1370 Export RVA" (index, ordinal, address).
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\] +[0-9a-fA-F]+ Export RVA" address_lines "${dump}")
foreach(line IN LISTS address_lines)
  string(REGEX MATCH "\\+base\\[ *([0-9]+)\\] +([0-9a-fA-F]+)" _ "${line}")
  set(address_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  list(APPEND ordinals_with_address ${CMAKE_MATCH_1})
endforeach()

# Name table lines: "[  13] BusScan", the index counted from the ordinal base.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" names_at)
if(names_at EQUAL -1)
  message(FATAL_ERROR "no name table in the export table of ${DLL}")
endif()
string(SUBSTRING "${dump}" ${names_at} -1 names_part)
string(REGEX REPLACE "\n[ \t]*\n.*" "" names_part "${names_part}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_@]+" name_lines "${names_part}")
set(found)
foreach(line IN LISTS name_lines)
  string(REGEX MATCH "\\[ *([0-9]+)\\] ([A-Za-z0-9_@]+)" _ "${line}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
  list(APPEND found "${CMAKE_MATCH_2}=${ordinal}")
endforeach()

set(failures)
list(SORT found)
if(NOT found STREQUAL sorted_expected)
  list(APPEND failures "names and ordinals: got [${found}], want [${sorted_expected}]")
endif()
if(18 IN_LIST ordinals_with_address)
  list(APPEND failures "ordinal 18 has an address (${address_of_18})")
endif()
list(LENGTH ordinals_with_address address_count)
if(NOT address_count EQUAL 19)
  list(APPEND failures "${address_count} ordinals with an address, want 19")
endif()
if(NOT DEFINED address_of_1 OR NOT "${address_of_1}" STREQUAL "${address_of_2}")
  list(APPEND failures "SendSend (${address_of_2}) is not at SendReceive's address (${address_of_1})")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "export table of ${DLL}:\n  ${text}")
endif()
message(STATUS "export table of ${DLL}: 19 names at ordinals 1 to 20, none at 18; SendSend = SendReceive")
