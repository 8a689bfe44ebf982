#include <cstdio>
#include <new>

#include "app/Sim.h"

// Running out of memory anywhere in a run is one clear failure, not an abort.
int main(int argc, char** argv) {
    try {
        return SimMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("zorble-sim: out of memory\n", stderr);
        return 1;
    }
}
