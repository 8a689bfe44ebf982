// The English twins of the pictures that carry words (data/Image/en/, same sizes), loaded
// when the game speaks English and drawn in place of the Japanese ones.
#pragma once
#include "platform/Graphics.h"
#include "shell/Assets.h"

class EnglishPictures {
public:
    static EnglishPictures& Get();

    // Loads the twins once; a twin that fails to load leaves its Japanese picture in use.
    void Load();
    // The handle and trace name to draw for id: its twin while the game speaks English.
    plat::Handle Handle(Img id, plat::Handle japanese) const;
    const char* Name(Img id, const char* japanese) const;

private:
    bool Speaking() const;

    bool loaded_ = false;
    plat::Handle twins_[IMG_COUNT];
    char names_[IMG_COUNT][40] = {};
};
