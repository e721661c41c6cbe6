# Cross build of the bridge library for 64-bit Windows with mingw-w64 (posix thread model).
set(T9L53_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake)
