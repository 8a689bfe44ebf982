// An ink for the painter's tests in one line.
#pragma once
#include "platform/core/Raster.h"

inline plat::detail::Ink MakeInk(plat::detail::Mix mix, plat::detail::Tint tint, bool opaque) {
    plat::detail::Ink ink;
    ink.mix = mix;
    ink.tint = tint;
    ink.opaque = opaque;
    return ink;
}
