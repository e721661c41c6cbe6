# Where the installed programs look for libbusbridge. The build tree keeps the library in
# <build>/<libdir>, so "$ORIGIN/../<libdir>" finds it from build/app, build/tools as from
# <prefix>/bin, and the programs are linked with their final search path. (Left to CMake, the
# build tree's RUNPATH would be padded with empty entries to be edited at install time; glibc
# searches an empty entry as the working folder, so a library lying where a program is started
# would be loaded.) A system prefix searches its library folder anyway: there the installed
# programs carry no search path at all.
include(GNUInstallDirs)
set(T9L53_LIBRARY_BUILD_DIR ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
if("${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES OR
   "${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  set(T9L53_SYSTEM_LIBDIR ON)
else()
  set(T9L53_SYSTEM_LIBDIR OFF)
endif()

# t9l53_program_rpath(TARGET): call after the program's install(TARGETS).
function(t9l53_program_rpath target)
  if(WIN32)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  if(T9L53_SYSTEM_LIBDIR)
    install(CODE "file(RPATH_REMOVE FILE
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")"
      COMPONENT Runtime)
  endif()
endfunction()
