# Cross-builds for 64-bit Windows with Debian's mingw-w64, the POSIX-threads variant (std::thread,
# std::mutex). Libraries come only from the prefix scripts/setup.sh windows fills (.deps/win64),
# never from the build machine; tools (pkg-config, the art and music makers) from the build machine.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The prefix: ZORBLE_WIN_DEPS (cache or environment) or the repository's own .deps/win64.
if(NOT ZORBLE_WIN_DEPS)
  if(DEFINED ENV{ZORBLE_WIN_DEPS})
    set(ZORBLE_WIN_DEPS "$ENV{ZORBLE_WIN_DEPS}")
  else()
    get_filename_component(ZORBLE_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../.deps/win64" ABSOLUTE)
  endif()
endif()
set(ZORBLE_WIN_DEPS "${ZORBLE_WIN_DEPS}" CACHE PATH "Prefix of the libraries built for Windows")
# CMake's own test projects read this file again: they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORBLE_WIN_DEPS)

# Headers, libraries and packages: the prefix first, then the compiler's own Windows headers and
# import libraries (ws2_32 and the like); programs: the build machine's.
set(CMAKE_FIND_ROOT_PATH "${ZORBLE_WIN_DEPS}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's .pc files and nothing else; they hold absolute paths already.
set(ENV{PKG_CONFIG_LIBDIR} "${ZORBLE_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained .exe: libgcc, libstdc++ and winpthread linked in, no mingw DLL to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
