/*
 * Chooses each text by the language setting, read afresh on every call, so a change shows at the
 * next lookup.
 */
#include "base/Words.h"

#include <cstring>

#include "platform/Settings.h"

namespace {

struct Pair {
    const char* japanese;
    const char* english;
};

// The formats keep their conversions in the same order.
constexpr Pair kWords[] = {
    {"%d点", "%d pts"},          {"%d.%01d秒", "%d.%01ds"}, {"%d連", "%d combo"},
    {"結果", "Result"},          {"勝者:右", "Winner: right"}, {"勝者:左", "Winner: left"},
    {"引き分け", "Draw"},
};

}  // namespace

bool SpeakingEnglish() { return plat::TheSettings().language == plat::Language::English; }

const char* Say(const char* japanese, const char* english) { return SpeakingEnglish() ? english : japanese; }

const char* Words(const char* japanese) {
    if (!SpeakingEnglish()) return japanese;
    // Compares contents, not addresses, so the caller's text must match the table exactly; "%d 点"
    // with a space would stay Japanese.
    for (const Pair& p : kWords)
        if (std::strcmp(p.japanese, japanese) == 0) return p.english;
    return japanese;
}
