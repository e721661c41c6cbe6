# How the objects are compiled and linked, where it changes only build time.
#
# T9L53_LINKER: the linker the compiler driver runs (-fuse-ld=NAME). "auto" takes mold, then lld,
# when the compiler accepts them; "default" keeps the driver's own (GNU ld). The mingw builds
# keep theirs: neither serves PE targets from the GCC driver here.
# T9L53_DEBUG_LEVEL: the debug information level of the builds that carry any (Debug,
# RelWithDebInfo): empty keeps the build type's full -g; 1 keeps only functions and line tables,
# which is all a sanitizer's or debugger's stack trace needs (file:line) and compiles and links
# faster; scripts/test.sh passes 1.
set(T9L53_LINKER auto CACHE STRING "Linker for -fuse-ld: auto, default, mold, lld, gold, bfd")
set(T9L53_DEBUG_LEVEL "" CACHE STRING "Debug information level (-gN) of Debug/RelWithDebInfo builds; empty: full -g")

if(T9L53_DEBUG_LEVEL MATCHES "^[0-3]$")
  add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<CONFIG:Debug,RelWithDebInfo>>:-g${T9L53_DEBUG_LEVEL}>")
elseif(NOT T9L53_DEBUG_LEVEL STREQUAL "")
  message(FATAL_ERROR "T9L53_DEBUG_LEVEL must be empty or 0-3, not '${T9L53_DEBUG_LEVEL}'")
endif()

if(NOT T9L53_LINKER STREQUAL "default" AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckLinkerFlag)
  if(T9L53_LINKER STREQUAL "auto")
    set(candidates mold lld)
  else()
    set(candidates ${T9L53_LINKER})
  endif()
  set(chosen "")
  foreach(linker IN LISTS candidates)
    check_linker_flag(CXX "-fuse-ld=${linker}" T9L53_LINKER_${linker}_WORKS)
    if(T9L53_LINKER_${linker}_WORKS)
      set(chosen ${linker})
      break()
    endif()
  endforeach()
  if(chosen)
    add_link_options(-fuse-ld=${chosen})
    message(STATUS "Linker: ${chosen}")
  elseif(NOT T9L53_LINKER STREQUAL "auto")
    message(FATAL_ERROR "The compiler cannot link with -fuse-ld=${T9L53_LINKER}")
  endif()
endif()
