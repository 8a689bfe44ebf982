#include "title/Title_C.h"

#include "base/MatchState.h"
#include "base/Assets.h"
#include "base/Input.h"

namespace {

// The menu image shown for each level and highlighted entry.
constexpr Img kMenuImage[3][3] = {
    {IMG_title_start, IMG_title_zrb, IMG_title_end},
    {IMG_title_1P, IMG_title_2P, IMG_title_P_Back},
    {IMG_title_diff_nomal, IMG_title_diff_hard, IMG_title_diff_back},
};

}  // namespace

int Title_C::Init() {
    cursor = 0;
    pendingStart = TITLE_STAY;
    level = 0;
    Difficulty = Level::Normal;
    PlayMode = Mode::OnePlayer;
    fade = 0;
    return 0;
}

int Title_C::Update() {
    // Keys are not looked at until the picture has fully faded in.
    if (fade <= 254) {
        fade += 16;
        return TITLE_STAY;
    }

    // Without P the hidden entry is stepped over in the direction of travel.
    if (KeyRepeats(KeyHold[KEY_UP])) {
        --cursor;
        if (KeyHold[KEY_P] == 0 && cursor == 1 && level == 0) cursor = 0;
    }
    if (KeyRepeats(KeyHold[KEY_DOWN])) {
        ++cursor;
        if (KeyHold[KEY_P] == 0 && cursor == 1 && level == 0) cursor = 2;
    }
    cursor = (cursor + 3) % 3;

    if (KeyHold[KEY_Z] != 1) return TITLE_STAY;
    PlaySe(SE_wood06);

    switch (level) {
        case 0:
            if (cursor == 2) return TITLE_QUIT;
            pendingStart = cursor == 0 ? TITLE_START : TITLE_START_CREATURES;
            level = 1;
            cursor = 0;
            return TITLE_STAY;
        case 1:
            if (cursor == 0) {
                level = 2;
                PlayMode = Mode::OnePlayer;
                return TITLE_STAY;
            }
            if (cursor == 1) {
                PlayMode = Mode::TwoPlayers;
                return pendingStart;
            }
            level = 0;
            pendingStart = TITLE_STAY;
            cursor = 0;
            return TITLE_STAY;
        case 2:
            if (cursor == 0) {
                Difficulty = Level::Normal;
                return pendingStart;
            }
            if (cursor == 1) {
                Difficulty = Level::Hard;
                return pendingStart;
            }
            level = 1;
            cursor = 0;
            return TITLE_STAY;
        default:
            return TITLE_STAY;
    }
}

int Title_C::Draw() {
    // The brightness stays set for every later scene; 256 acts as full brightness.
    SetBright(fade, fade, fade);
    DrawImg(IMG_title_back, 0, 0, false);
    if (level >= 0 && level < 3 && cursor >= 0 && cursor < 3)
        DrawImg(kMenuImage[level][cursor], 0, 376, false);
    return 0;
}

int Title_C::Term() { return 0; }
