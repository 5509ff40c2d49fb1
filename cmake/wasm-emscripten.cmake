# Build of the plug-in and korin-sim as WebAssembly, with Debian's Emscripten (its
# libraries come prebuilt in the package: nothing is downloaded or built into a cache).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Debian's Node.js finds the compiler's own scripts' modules only in its shared folder.
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# WebAssembly's own exceptions: errors travel as exceptions in korin as on every other
# build, and a frame pays nothing for them.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
