# Cross build of the bridge library for 32-bit Windows with mingw-w64 (posix thread model).
set(T9L53_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
