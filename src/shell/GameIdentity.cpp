/*
 * Tells which build and which data are running, with the checksum worked out on first use.
 */
#include "shell/GameIdentity.h"

#include <vector>

#include "platform/Files.h"
#include "replay/Crc32.h"

#ifndef ZORBLE_VERSION
#define ZORBLE_VERSION "0"
#endif

const char* GameVersion() { return ZORBLE_VERSION; }

std::uint32_t GameDataChecksum() {
    static bool known = false;
    static std::uint32_t sum = 0;
    if (!known) {
        std::vector<unsigned char> bytes;
        if (plat::ReadWholeFile("data.dat", bytes)) sum = replay::Crc32(0, bytes.data(), bytes.size());
        // Set after a failed read too, so 0 stays the answer.
        known = true;
    }
    return sum;
}
