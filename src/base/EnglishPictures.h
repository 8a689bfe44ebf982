// The English twins of the pictures that carry words (data/Image/en/, same sizes), loaded
// when the game speaks English and drawn in place of the Japanese ones.
#pragma once
#include "platform/Graphics.h"
#include "base/ImageIds.h"

class EnglishPictures {
public:
    static EnglishPictures& Get();

    // Loads the twins once, by their Japanese pictures' file names; a twin that fails to load
    // leaves its Japanese picture in use.
    void Load(const char* (*fileName)(Img));
    // The handle and trace name to draw for id: its twin while the game speaks English.
    // The end caption's twin says "Time!"; lastLifeLost asks for its "Game over" instead.
    plat::Handle Handle(Img id, plat::Handle japanese, bool lastLifeLost = false) const;
    const char* Name(Img id, const char* japanese, bool lastLifeLost = false) const;

private:
    static constexpr int kGameOver = IMG_COUNT;  // the end caption's second twin
    static int Slot(Img id, bool lastLifeLost) { return lastLifeLost && id == IMG_moji_end ? kGameOver : id; }
    bool Speaking() const;
    int Shown(Img id, bool lastLifeLost) const;  // the slot drawn, -1 for the Japanese
    void LoadTwin(int slot, const char* file);

    bool loaded_ = false;
    plat::Handle twins_[IMG_COUNT + 1];
    char names_[IMG_COUNT + 1][40] = {};
};
