# zlib and minizip, for unpacking downloaded ZIP archives. Natively Debian's
# libminizip; for mingw, minizip compiled here from Debian's zlib source
# package with the mingw zlib. Both give the target `minizip` and the header
# <minizip/unzip.h> (and <minizip/zip.h>).
# Windows programs link zlib statically: no zlib1.dll ships with Windows.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
if(WIN32)
  set(QU_ZLIB_DIR ${QU_TOOLS_DIR}/zlib)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-zlib-source ${QU_ZLIB_DIR}
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "could not fetch Debian's zlib source package")
  endif()
  set(minizip_dir ${QU_ZLIB_DIR}/source/contrib/minizip)
  # zip.c for the publishing tool, which writes archives.
  add_library(minizip STATIC ${minizip_dir}/ioapi.c ${minizip_dir}/unzip.c ${minizip_dir}/zip.c)
  target_include_directories(minizip SYSTEM PUBLIC ${QU_ZLIB_DIR}/source/contrib)
  # Third-party code: its warnings are not ours to fix.
  target_compile_options(minizip PRIVATE -w)
  target_link_libraries(minizip PUBLIC ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(minizip INTERFACE)
  target_link_libraries(minizip INTERFACE PkgConfig::MINIZIP ZLIB::ZLIB)
endif()
