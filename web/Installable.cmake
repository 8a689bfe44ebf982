# The page installable and playable offline: the game's icon drawn at a phone's sizes, the web
# app manifest, the service worker, and index.html stamped with the build the page's files make.
find_program(RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(offline_files "")
foreach(f manifest.webmanifest sw.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${f} VERBATIM)
  list(APPEND offline_files ${CMAKE_BINARY_DIR}/${f})
endforeach()
foreach(size 180 192 512)
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${RSVG_CONVERT} --format=png -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/assets/icon.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon.svg VERBATIM)
  list(APPEND offline_files ${icon})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_SOURCE_DIR} -DDIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/stamp.cmake
  DEPENDS zorble ${CMAKE_BINARY_DIR}/page.js ${CMAKE_BINARY_DIR}/data.dat ${offline_files}
          ${CMAKE_CURRENT_SOURCE_DIR}/index.html ${CMAKE_CURRENT_SOURCE_DIR}/stamp.cmake
  VERBATIM)
add_custom_target(zorble_web_offline ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${offline_files})
