// The built data folder holds every file the game loads, each one usable where it is drawn
// or played: strips cut into whole cells, pictures that cover what they must cover, sounds
// that decode, music long enough to loop under a match.
#include <gtest/gtest.h>

#include <string>

#include "MediaProbe.h"

namespace {

const std::string kData = ZORBLE_DATA_DIR;

struct ImageCase {
    const char* name;
    int width, height;  // exact size; 0 = checked by its own rule below
};

// Sizes that follow from where and how each picture is drawn.
const ImageCase kImages[] = {
    {"back_01.png", 800, 600},         {"bom_ani.png", 800, 2400},      // 4 cells 800×600
    {"cliff_01.png", 0, 0},            {"fall_missile.png", 0, 0},
    {"fall_zrb.png", 0, 0},            {"fall_zrb_mini.png", 0, 0},
    {"fall_wood.png", 0, 352},         {"fall_wood_sita.png", 0, 192},
    {"fall_wood_sita_risu.png", 0, 192}, {"fall_wood_ue.png", 0, 222},
    {"life.png", 0, 0},                {"player.png", 639, 2025},       // 5 cells 639×405
    {"slash.png", 0, 0},               {"title_back.png", 800, 600},
    {"title_end.png", 800, 224},       {"title_start.png", 800, 224},
    {"title_zrb.png", 800, 224},       {"title_1P.png", 800, 224},
    {"title_2P.png", 800, 224},        {"title_P_Back.png", 800, 224},
    {"title_diff_nomal.png", 800, 224}, {"title_diff_hard.png", 800, 224},
    {"title_diff_back.png", 800, 224}, {"player_renda.png", 639, 810},  // 2 cells 639×405
    {"ready.png", 0, 0},               {"ready_go.png", 0, 0},
    {"result_retry.png", 800, 200},    {"result_title.png", 800, 200},
    {"player_missile.png", 639, 405},  {"moji_end.png", 0, 0},
    {"back_cloud_left.png", 0, 600},   {"back_cloud_right.png", 0, 600},
    {"fall_zrb_missile.png", 0, 0},    {"fall_zrb_wood.png", 0, 352},
    {"fall_zrb_wood_ue.png", 0, 222},  {"fall_zrb_wood_sita.png", 0, 192},
    {"rank_ka.png", 0, 0},             {"rank_ryou.png", 0, 0},
    {"rank_yu.png", 0, 0},             {"result_mess.png", 0, 0},
    {"player_2.png", 639, 2025},       {"player_missile_2.png", 639, 405},
    {"cliff_01_2.png", 0, 0},          {"player_renda_2.png", 639, 810},
};

PngPicture Load(const std::string& name) { return ReadPng(kData + "/Image/" + name); }

TEST(AssetImages, EveryImageDecodesAtTheSizeItsPlaceNeeds) {
    int count = 0;
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        PngPicture p = Load(c.name);
        ASSERT_TRUE(p.ok) << "missing or undecodable";
        if (c.width) {
            EXPECT_EQ(p.width, c.width);
        }
        if (c.height) {
            EXPECT_EQ(p.height, c.height);
        }
        EXPECT_GT(p.width, 0);
        ++count;
    }
    EXPECT_EQ(count, 44);
}

TEST(AssetImages, EveryPictureWithWordsHasAnEnglishTwinOfItsSize) {
    const char* const worded[] = {
        "title_start.png", "title_end.png",  "title_zrb.png",     "title_1P.png",     "title_2P.png",
        "title_P_Back.png", "title_diff_nomal.png", "title_diff_hard.png", "title_diff_back.png", "ready.png",
        "ready_go.png",    "moji_end.png",   "result_retry.png",  "result_title.png", "result_mess.png",
        "rank_ka.png",     "rank_ryou.png",  "rank_yu.png",
    };
    for (const char* name : worded) {
        SCOPED_TRACE(name);
        PngPicture japanese = Load(name);
        PngPicture english = Load(std::string("en/") + name);
        ASSERT_TRUE(english.ok) << "missing or undecodable";
        EXPECT_EQ(english.width, japanese.width);
        EXPECT_EQ(english.height, japanese.height);
        // Drawn from the same source with other words: the same picture it is not.
        long differ = 0;
        for (int y = 0; y < english.height; y += 2)
            for (int x = 0; x < english.width; x += 2)
                for (int c = 0; c < 4; ++c) differ += english.At(x, y, c) != japanese.At(x, y, c);
        EXPECT_GT(differ, 0);
    }
}

TEST(AssetImages, PicturesFitWhereTheyAreDrawn) {
    // Captions are centred on (300, 300) in a one-player match: they must stay on screen.
    for (const char* name : {"ready.png", "ready_go.png", "moji_end.png"}) {
        SCOPED_TRACE(name);
        PngPicture p = Load(name);
        ASSERT_TRUE(p.ok);
        EXPECT_LE(p.width, 600);
        EXPECT_LE(p.height, 600);
    }
    // The bonus message at (132, 140) stays on screen.
    PngPicture mess = Load("result_mess.png");
    ASSERT_TRUE(mess.ok);
    EXPECT_LE(132 + mess.width, 800);
    EXPECT_LE(140 + mess.height, 600);
    // Lives sit 60 pixels apart from x 730: an icon narrower than that, and on screen.
    PngPicture life = Load("life.png");
    ASSERT_TRUE(life.ok);
    EXPECT_LE(life.width, 60);
    EXPECT_LE(730 + life.width, 800);
    // The cliffs reach from their top (y 449) to the bottom of the screen, and player one's
    // reaches the right edge from x 427; player two's reaches from x -113 past x 0.
    PngPicture cliff1 = Load("cliff_01.png"), cliff2 = Load("cliff_01_2.png");
    ASSERT_TRUE(cliff1.ok && cliff2.ok);
    EXPECT_GE(cliff1.height, 600 - 449);
    EXPECT_GE(cliff2.height, 600 - 449);
    EXPECT_GE(cliff1.width, 800 - 427);
    EXPECT_GT(cliff2.width, 113);
    // The halves of a cut log line up with the whole log: 176 - 111 and 176 - 96 from its centre.
    EXPECT_EQ(Load("fall_wood_ue.png").width, Load("fall_wood.png").width);
    EXPECT_EQ(Load("fall_wood_sita.png").width, Load("fall_wood.png").width);
}

TEST(AssetImages, CloudLayersCoverTheirSwayAndAddNothingOutsideTheClouds) {
    for (const char* name : {"back_cloud_left.png", "back_cloud_right.png"}) {
        SCOPED_TRACE(name);
        PngPicture p = Load(name);
        ASSERT_TRUE(p.ok);
        EXPECT_GE(p.width, 900);  // drawn from x -100 (left) or up to x 100 (right)
        for (auto [x, y] : {std::pair{0, p.height - 1}, {p.width - 1, p.height - 1}, {p.width / 2, p.height - 1}}) {
            EXPECT_EQ(p.At(x, y, 0) + p.At(x, y, 1) + p.At(x, y, 2), 0) << "at " << x << "," << y;
            EXPECT_EQ(p.At(x, y, 3), 255);
        }
        int bright = 0;
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4) bright += p.At(x, y, 0) > 100;
        EXPECT_GT(bright, 1000) << "no cloud in the layer";
    }
}

TEST(AssetImages, MenuStripsAndBackdropsAreOpaqueEverywhere) {
    for (const char* name : {"title_back.png", "back_01.png", "title_start.png", "title_zrb.png",
                             "title_end.png", "title_1P.png", "title_2P.png", "title_P_Back.png",
                             "title_diff_nomal.png", "title_diff_hard.png", "title_diff_back.png"}) {
        SCOPED_TRACE(name);
        PngPicture p = Load(name);
        ASSERT_TRUE(p.ok);
        int holes = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) holes += p.At(x, y, 3) != 255;
        EXPECT_EQ(holes, 0);
    }
}

TEST(AssetImages, OverlaysAndSpritesAreClearAroundTheirSubject) {
    // Drawn with transparency over the scene: their corners must not hide it.
    for (const char* name : {"bom_ani.png", "player.png", "player_2.png", "player_renda.png",
                             "player_renda_2.png", "player_missile.png", "player_missile_2.png",
                             "result_retry.png", "result_title.png", "fall_zrb.png", "fall_missile.png"}) {
        SCOPED_TRACE(name);
        PngPicture p = Load(name);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.At(p.width - 1, 0, 3), 0);
        EXPECT_EQ(p.At(p.width - 1, p.height - 1, 3), 0);
    }
    // Every cell of the swordsman strips has a figure in it.
    for (auto [name, cells] : {std::pair{"player.png", 5}, {"player_2.png", 5}, {"player_renda.png", 2},
                               {"player_renda_2.png", 2}}) {
        PngPicture p = Load(name);
        ASSERT_TRUE(p.ok);
        for (int k = 0; k < cells; ++k) {
            int solid = 0;
            for (int y = k * 405; y < (k + 1) * 405; y += 3)
                for (int x = 0; x < p.width; x += 3) solid += p.At(x, y, 3) == 255;
            EXPECT_GT(solid, 1000) << name << " cell " << k << " is empty";
        }
    }
}

TEST(AssetImages, PlayerTwoFacesTheOtherWay) {
    // Player one's blade sweeps the left of his cell (toward x 200/400 on screen); player two's,
    // drawn at x -140, sweeps the right of his.
    PngPicture p1 = Load("player.png"), p2 = Load("player_2.png");
    ASSERT_TRUE(p1.ok && p2.ok);
    auto inked = [](const PngPicture& p, int x0, int x1) {
        int n = 0;
        for (int y = 3 * 405; y < 4 * 405; y += 2)
            for (int x = x0; x < x1; x += 2) n += p.At(x, y, 3) > 64;
        return n;
    };
    EXPECT_GT(inked(p1, 20, 120), inked(p1, 519, 619));
    EXPECT_GT(inked(p2, 519, 619), inked(p2, 20, 120));
}

struct SoundCase {
    const char* path;
    double minSeconds, maxSeconds;
};

const SoundCase kSounds[] = {
    {"SE/Game/bosu05.wav", 0.05, 3},   {"SE/Game/bosu04.wav", 0.05, 3},
    {"SE/Game/bosu03.wav", 0.05, 3},   {"SE/Game/bom32.wav", 0.3, 4},
    {"SE/Game/bom34.wav", 0.3, 4},     {"SE/Game/push19.wav", 0.05, 2},
    {"SE/Game/push20.wav", 0.05, 2},   {"SE/Game/push20_b.wav", 0.05, 2},
    {"SE/Game/push21.wav", 0.05, 2},   {"SE/Game/gun14_a.wav", 0.05, 2},
    {"SE/Game/crash17.wav", 0.05, 2},  {"SE/Game/swing06_e.wav", 0.05, 2},
    {"SE/Game/fm015_a.wav", 0.05, 3},  {"SE/Game/crash15.wav", 0.02, 0.5},  // ticks every 2 frames
    {"SE/Game/swing06_h.wav", 0.05, 2}, {"SE/Menu/buble04.wav", 0.05, 2},
    {"SE/Menu/wood06.wav", 0.05, 2},   {"SE/Menu/open05.wav", 0.3, 4},
    {"SE/Game/animal02.wav", 0.2, 3},
};

TEST(AssetSounds, EffectsAre44kHz16BitPcmOfAFittingLength) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.path);
        WavInfo w = ReadWav(kData + "/" + c.path);
        ASSERT_TRUE(w.ok) << w.error;
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        EXPECT_GE(w.seconds, c.minSeconds);
        EXPECT_LE(w.seconds, c.maxSeconds);
    }
}

TEST(AssetSounds, Mp3CuesAndMusicDecodeAndTheMusicLoopsAreLongEnough) {
    const struct {
        const char* path;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"SE/Menu/ata_a30.mp3", 0.3, 3},  // countdown cue: done within the last 50 frames
        {"SE/Menu/ata_a24.mp3", 0.5, 4},  // match-over jingle: within the 120-frame hold
        {"BGM/BGM_003.mp3", 45, 300},
        {"BGM/BGM_001.mp3", 45, 300},
        {"BGM/BGM_002.mp3", 45, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Mp3Info m = ReadMp3(kData + "/" + c.path);
        ASSERT_TRUE(m.ok) << m.error;
        EXPECT_EQ(m.rate, 44100);
        EXPECT_GE(m.seconds, c.minSeconds);
        EXPECT_LE(m.seconds, c.maxSeconds);
    }
}

}  // namespace
