# Build helpers shared by every folder.

# Native builds run everything under AddressSanitizer and UBSan; the build
# configured with QU_SANITIZER=thread (build/native-tsan) under
# ThreadSanitizer instead, which cannot be combined with them.
set(QU_SANITIZER "" CACHE STRING "Native sanitizer: empty for AddressSanitizer and UBSan, thread for ThreadSanitizer")
if(NOT WIN32)
  if(QU_SANITIZER STREQUAL "thread")
    set(QU_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  else()
    set(QU_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  endif()
  add_compile_options(${QU_SANITIZE_FLAGS})
  add_link_options(${QU_SANITIZE_FLAGS})
endif()

# GoogleTest from Debian's source package, built by each build with its own
# compiler and flags (so the mingw builds get a mingw gtest).
macro(qu_setup_googletest)
  set(QU_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QU_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

# True where this build's test programs can run: natively, and in the win64
# build under Wine. The win32 build only compiles them.
if(NOT WIN32 OR CMAKE_CROSSCOMPILING_EMULATOR)
  set(QU_TESTS_RUN ON)
else()
  set(QU_TESTS_RUN OFF)
endif()

# qu_add_gtest(NAME SOURCES files... [LIBS libs...] [LABELS labels...])
# One test program, one ctest entry. In the win64 build ctest runs it under
# Wine through the crosscompiling emulator.
function(qu_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(NOT QU_TESTS_RUN)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(labels ${ARG_LABELS})
  if(WIN32)
    list(APPEND labels wine)
  else()
    list(APPEND labels native)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 300)
endfunction()


# qu_release_check(TARGET gui|console [VERSIONED_NAME])
# The release check of a Windows program we ship, read back from the file:
# PE format, subsystem, system imports only, the application manifest and,
# given VERSIONED_NAME, the version resource naming that file.
function(qu_release_check target subsystem)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(format pei-i386)
  else()
    set(format pei-x86-64)
  endif()
  add_test(NAME ${target}_release_check
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-windows-program $<TARGET_FILE:${target}> ${format} ${subsystem} ${ARGN})
  set_tests_properties(${target}_release_check PROPERTIES LABELS release)
endfunction()
