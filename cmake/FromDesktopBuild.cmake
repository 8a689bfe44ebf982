# What the browser and Windows builds take from the Linux desktop build instead of making it
# again: data.dat, the fonts as the desktop draws them (glyphs.dat, baked into the program) and
# the window icon. Gives ZORBLE_DESKTOP_BUILD, ZORBLE_DESKTOP_DATA and zorble_platform_baked.
set(ZORBLE_DESKTOP_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The desktop build that made data.dat, glyphs.dat and page.js")
# data.dat lies in that build, or where it was told to take prebuilt data from.
load_cache(${ZORBLE_DESKTOP_BUILD} READ_WITH_PREFIX desktop_ ZORBLE_PREBUILT_DATA)
if(desktop_ZORBLE_PREBUILT_DATA)
  set(ZORBLE_DESKTOP_DATA "${desktop_ZORBLE_PREBUILT_DATA}")
else()
  set(ZORBLE_DESKTOP_DATA "${ZORBLE_DESKTOP_BUILD}")
endif()

# The desktop's fonts as it renders them, compiled in.
set(glyphs_cpp ${CMAKE_CURRENT_BINARY_DIR}/BakedGlyphs.cpp)
add_custom_command(OUTPUT ${glyphs_cpp}
  COMMAND ${CMAKE_COMMAND} -DIN=${ZORBLE_DESKTOP_BUILD}/glyphs.dat -DOUT=${glyphs_cpp}
          -DHEADER=platform/baked/BakedGlyphs.h -DNAME=kBakedGlyphs
          "-DNOTE=Made by the build with zorble-glyphs: the fonts as the desktop measures them."
          -P ${CMAKE_SOURCE_DIR}/tools/assetgen/embed.cmake
  DEPENDS ${ZORBLE_DESKTOP_BUILD}/glyphs.dat ${CMAKE_SOURCE_DIR}/tools/assetgen/embed.cmake VERBATIM)

# The window icon the desktop build drew, compiled into the game as there.
target_sources(zorble_game PRIVATE ${ZORBLE_DESKTOP_BUILD}/assets/Icon.cpp)

# The text as the desktop drew it, from the baked glyph pages.
file(GLOB baked_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/baked/*.cpp)
add_library(zorble_platform_baked STATIC ${baked_sources} ${glyphs_cpp})
target_link_libraries(zorble_platform_baked PUBLIC zorble_platform_core)
target_link_libraries(zorble_platform_offscreen PUBLIC zorble_platform_baked)
