#include <cstdio>
#include <new>

#include "app/Sim.h"

#ifdef _WIN32
#include "platform/win/SystemPlaces.h"
#endif

// Running out of memory anywhere in a run is one clear failure, not an abort.
int main(int argc, char** argv) {
#ifdef _WIN32
    plat::win::Utf8Arguments(argc, argv);
#endif
    try {
        return SimMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("zorble-sim: out of memory\n", stderr);
        return 1;
    }
}
