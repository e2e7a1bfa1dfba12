# The posix thread model gives the C++ runtime std::thread and std::mutex
# (GoogleTest needs them); -static keeps its runtime inside the program.
set(CMAKE_C_COMPILER ${QU_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QU_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QU_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QU_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
