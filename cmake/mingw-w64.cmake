# What both Windows toolchains share (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake): Debian's
# mingw-w64 of the posix-threads flavour for ZELQUOR_MINGW_TRIPLET, a Windows 7 SP1 floor, one
# static executable, and output that depends on the sources only, not on where or when it is built.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ZELQUOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELQUOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELQUOR_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ZELQUOR_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZELQUOR_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${ZELQUOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 7 SP1 is the oldest Windows Zelquor runs on: the headers then declare nothing newer, so a
# newer call does not compile unless it is looked up at run time (as the DPI calls are). mingw-w64
# would otherwise declare everything up to Windows 10.
set(zelquor_windows_floor "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")

# The same sources give the same bytes wherever and whenever they are built: no paths of the
# source or build folder in the objects (file names in debug information and assertions), no
# link time stamp in the PE header.
set(zelquor_stable_paths "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=./ -ffile-prefix-map=${CMAKE_BINARY_DIR}/=./")
set(CMAKE_C_FLAGS_INIT "${zelquor_windows_floor} ${zelquor_stable_paths}")
set(CMAKE_CXX_FLAGS_INIT "${zelquor_windows_floor} ${zelquor_stable_paths}")
set(CMAKE_RC_FLAGS_INIT "-DWINVER=0x0601")

# One executable that needs only Windows' own DLLs: the C++ runtime, libgcc and winpthread are
# linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
