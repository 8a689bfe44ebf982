/*
 * Gives the worded pictures an English twin and chooses between twin and Japanese picture at each
 * call. Load fills a handle and a name per slot, and Handle and Name both choose through Shown, so
 * the picture drawn and the name traced agree. The language setting is read on every call, so a
 * change shows at the next draw.
 */
#include "base/EnglishPictures.h"

#include <cstdio>

#include "platform/Settings.h"

namespace {

// Every picture with words on it: title entries, captions, result entries, the bonus
// message and the rank stamps.
constexpr Img kWorded[] = {
    IMG_title_start, IMG_title_end,   IMG_title_zrb,      IMG_title_1P,     IMG_title_2P,    IMG_title_P_Back,
    IMG_title_diff_nomal, IMG_title_diff_hard, IMG_title_diff_back, IMG_ready, IMG_ready_go, IMG_moji_end,
    IMG_result_retry, IMG_result_title, IMG_result_mess, IMG_rank_ka, IMG_rank_ryou, IMG_rank_yu,
};

}  // namespace

EnglishPictures& EnglishPictures::Get() {
    static EnglishPictures pictures;
    return pictures;
}

void EnglishPictures::Load(const char* (*fileName)(Img)) {
    if (loaded_) return;
    loaded_ = true;
    // Pictures outside kWorded keep this mark, which is how Shown knows they have no twin.
    for (plat::Handle& h : twins_) h = plat::kNoHandle;
    for (Img id : kWorded) LoadTwin(id, fileName(id));
    LoadTwin(kGameOver, "moji_over.png");
}

void EnglishPictures::LoadTwin(int slot, const char* file) {
    std::snprintf(names_[slot], sizeof names_[slot], "en/%s", file);
    char path[64];
    std::snprintf(path, sizeof path, "data/Image/%s", names_[slot]);
    twins_[slot] = plat::LoadImage(path);
}

bool EnglishPictures::Speaking() const {
    // Before Load the slots are not yet marked kNoHandle, so loaded_ has to hold before Shown
    // looks at them.
    return loaded_ && plat::TheSettings().language == plat::Language::English;
}

// A missing "Game over" twin leaves the usual one, as a missing twin leaves the Japanese.
int EnglishPictures::Shown(Img id, bool lastLifeLost) const {
    if (!Speaking()) return -1;
    for (int slot : {Slot(id, lastLifeLost), static_cast<int>(id)})
        if (twins_[slot] != plat::kNoHandle) return slot;
    return -1;
}

plat::Handle EnglishPictures::Handle(Img id, plat::Handle japanese, bool lastLifeLost) const {
    const int slot = Shown(id, lastLifeLost);
    return slot < 0 ? japanese : twins_[slot];
}

const char* EnglishPictures::Name(Img id, const char* japanese, bool lastLifeLost) const {
    const int slot = Shown(id, lastLifeLost);
    return slot < 0 ? japanese : names_[slot];
}
