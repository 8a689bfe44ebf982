# Writes the bytes of the PNG ${IN} as the C++ array behind shell/Icon.h into ${OUT}.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp
"// Made by the build from assets/icon.svg: the 32×32 window icon (resource 103).
#include \"shell/Icon.h\"

const unsigned char kIcon103[] = {
    ${bytes}
};
const std::size_t kIcon103Size = ${size};
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
