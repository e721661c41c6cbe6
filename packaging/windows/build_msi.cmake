# Builds the installer: cmake -DINPUTS=FILE -DVERSION=1.0.0.23 -DOUTPUT=FILE.msi -P build_msi.cmake
# INPUTS (written by CMakeLists.txt beside it) names the tools and the files to package (FILES:
# entries "installed name|source path"). The version is a parameter so that a test can build a
# newer package from the same files.
include(${INPUTS})

# wixl finds sources only relative to its working folder: the files go into a folder of their
# own under the names they are installed by.
set(stage ${OUTPUT}.files)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
foreach(entry IN LISTS FILES)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 source)
  file(COPY_FILE ${source} ${stage}/${name})
  if(STRIP AND name MATCHES "\\.(exe|dll)$")
    execute_process(COMMAND ${STRIP} --strip-unneeded ${stage}/${name} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

set(partial ${OUTPUT}.partial)
file(REMOVE ${partial})
execute_process(COMMAND ${WIXL} -a ${ARCH} -D Version=${VERSION} -D Arch=${ARCH} -D Win64=${WIN64}
    -D ProgramFilesFolder=${PROGRAM_FILES_FOLDER} -D WithWindow=${WITH_WINDOW} -o ${partial}
    ${SOURCE_DIR}/t9l53.wxs
  WORKING_DIRECTORY ${stage}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
# wixl knows Package/@Platform only through -a and says so on every run.
string(REGEX REPLACE "[^\n]*has no property named 'Platform'[^\n]*\n?" "" errors "${errors}")
string(STRIP "${errors}" errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "wixl failed (${status}): ${errors}")
endif()

# The tool's folder on the system PATH, appended on install and taken out on removal: the
# Environment table and the two actions that apply it, which wixl cannot write.
execute_process(COMMAND ${MSIBUILD} ${partial} -i ${SOURCE_DIR}/environment.idt
  -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
  -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msibuild failed (${status}): ${errors}")
endif()
file(RENAME ${partial} ${OUTPUT})
file(REMOVE_RECURSE ${stage})
