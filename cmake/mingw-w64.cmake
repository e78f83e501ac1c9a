# The Qt-free core's Windows build: the mingw-w64 toolchain with everything linked statically,
# so an .exe needs no DLL beside it.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-toolchain.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
