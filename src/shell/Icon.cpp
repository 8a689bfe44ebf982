#include "shell/Icon.h"

// Until the art is drawn the window has no icon of its own.
const unsigned char kIcon103[] = {0};
const std::size_t kIcon103Size = 0;
