# Cross-compiles Zelquor for 32-bit Windows (i686) with Debian's mingw-w64 (the posix-threads
# flavour, packages g++-mingw-w64-i686-posix and binutils-mingw-w64-i686). The 32-bit build runs on
# 32-bit Windows, on 64-bit Windows through WoW64 and on Windows on ARM through its emulation.
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake

set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZELQUOR_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Floating point in SSE registers, as the 64-bit build does it: with the x87 unit's wider
# registers, a float kept in a register and the same float stored to memory differ, and the
# related strip's band edges came out differently from the 64-bit build's, depending on the
# optimiser. Every processor that runs an updated Windows 7 has SSE2: its 2018 updates require it.
string(APPEND CMAKE_C_FLAGS_INIT " -msse2 -mfpmath=sse")
string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
