# Shared part of the mingw-w64 toolchain files; T9L53_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${T9L53_MINGW_TRIPLE})

# The posix thread model: the win32 model lacks std::mutex and std::thread.
set(CMAKE_C_COMPILER ${T9L53_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${T9L53_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${T9L53_MINGW_TRIPLE}-windres)
# The compiler names end in -posix, so CMake cannot derive the binutils names by itself.
set(CMAKE_AR ${T9L53_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${T9L53_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${T9L53_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${T9L53_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${T9L53_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler's run-time libraries (libgcc, libstdc++, winpthread) into every binary, so
# the DLL and the test programs need no mingw DLLs beside them on Windows or under wine.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

