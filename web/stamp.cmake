# cmake -DSRC=web -DDIR=build-web -P stamp.cmake: names the page's build by what its files hold,
# and writes index.html for that build: every file the page loads asks for it (?v=BUILD), so
# that the files kept for offline play are one build's.
set(all "")
foreach(f page.js zorble.js zorble.wasm data.dat)
  if(NOT EXISTS ${DIR}/${f})
    message(FATAL_ERROR "${DIR}/${f} is missing")
  endif()
  file(SHA256 ${DIR}/${f} sum)
  string(APPEND all "${f} ${sum}\n")
endforeach()
file(SHA256 ${SRC}/index.html sum)
string(APPEND all "index.html ${sum}\n")
string(SHA256 BUILD "${all}")
string(SUBSTRING ${BUILD} 0 16 BUILD)
configure_file(${SRC}/index.html ${DIR}/index.html @ONLY)
