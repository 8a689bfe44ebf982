# Writes the bytes of ${IN} as a C++ array into ${OUT}: by default the PNG behind shell/Icon.h;
# -DHEADER=... -DNAME=... -DNOTE=... for another file compiled in.
if(NOT DEFINED HEADER)
  set(HEADER shell/Icon.h)
  set(NAME kIcon103)
  set(NOTE "Made by the build from assets/icon.svg: the 32×32 window icon (resource 103).")
endif()
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// ${NOTE}
#include \"${HEADER}\"

const unsigned char ${NAME}[] = {
    ${bytes}
};
const std::size_t ${NAME}Size = ${size};
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
