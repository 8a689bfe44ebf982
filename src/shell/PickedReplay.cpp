/*
 * Decodes a replay into one shared slot, then checks that it fits this game; read PickedReplay
 * only after PickReplay returned true, since a misfit has already replaced the former replay.
 */
#include "shell/PickedReplay.h"

#include "replay/ReplayFile.h"
#include "shell/GameIdentity.h"

namespace {

replay::Replay g_chosen;

}  // namespace

bool PickReplay(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    return replay::DecodeReplay(bytes, size, g_chosen, error) &&
           replay::ReplayFits(g_chosen, GameVersion(), GameDataChecksum(), error);
}

const replay::Replay& PickedReplay() { return g_chosen; }
