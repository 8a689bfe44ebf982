# zlib and libpng compiled from Debian's sources (scripts/setup.sh fetches them into .deps/web),
# for the builds whose system has neither: the browser's and Windows'.
set(ZORBLE_WEB_DEPS "${CMAKE_SOURCE_DIR}/.deps/web" CACHE PATH "zlib and libpng sources")
foreach(f zlib/zlib.h libpng/png.h)
  if(NOT EXISTS ${ZORBLE_WEB_DEPS}/${f})
    message(FATAL_ERROR "${ZORBLE_WEB_DEPS}/${f} is missing: run scripts/setup.sh web")
  endif()
endforeach()

set(zlib ${ZORBLE_WEB_DEPS}/zlib)
add_library(zorble_zlib STATIC
  ${zlib}/adler32.c ${zlib}/compress.c ${zlib}/crc32.c ${zlib}/deflate.c ${zlib}/inffast.c
  ${zlib}/inflate.c ${zlib}/inftrees.c ${zlib}/trees.c ${zlib}/uncompr.c ${zlib}/zutil.c)
target_include_directories(zorble_zlib SYSTEM PUBLIC ${zlib})
target_compile_options(zorble_zlib PRIVATE -w)

set(png ${ZORBLE_WEB_DEPS}/libpng)
configure_file(${png}/scripts/pnglibconf.h.prebuilt ${CMAKE_CURRENT_BINARY_DIR}/png/pnglibconf.h COPYONLY)
add_library(zorble_png STATIC
  ${png}/png.c ${png}/pngerror.c ${png}/pngget.c ${png}/pngmem.c ${png}/pngpread.c ${png}/pngread.c
  ${png}/pngrio.c ${png}/pngrtran.c ${png}/pngrutil.c ${png}/pngset.c ${png}/pngtrans.c ${png}/pngwio.c
  ${png}/pngwrite.c ${png}/pngwtran.c ${png}/pngwutil.c)
target_include_directories(zorble_png SYSTEM PUBLIC ${png} ${CMAKE_CURRENT_BINARY_DIR}/png)
target_compile_options(zorble_png PRIVATE -w)
target_link_libraries(zorble_png PUBLIC zorble_zlib)
