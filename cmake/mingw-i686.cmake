# Cross build of the 32-bit plug-in DLL, the one the host loads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The win32 thread model: the posix one links winpthreads into the DLL, whose start-up
# takes a thread-local storage slot and two handles that no unload gives back, so a
# host that loads the plug-in again for every drive runs out of slots after about a
# thousand loads. Nothing in korin starts threads; GCC 12 then lacks std::mutex and
# std::thread, which nothing here uses.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Wine through a launcher that starts a program once more when Wine fails to start it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
# Doubles in SSE2 registers, not the x87's extended precision, so that braking curves
# come out bit for bit as in the 64-bit and Linux builds.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
