/*
 * Loads the game's pictures, cell strips, fonts and sounds from fixed tables and draws or plays
 * them by id. LoadImagesAndFonts and LoadSounds store platform handles in arrays indexed by the
 * ids; until they run, the arrays hold kNoHandle. The drawing and sound functions look up the
 * handle, report the call to g_callLog when one is set, and then pass it to the platform layer.
 * Names and cell counts come from the tables and need no loading. Ids index the arrays without a
 * range check, so callers must pass valid ones.
 */
#include "base/Assets.h"

#include "platform/Settings.h"
#include "base/EnglishPictures.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Audio.h"
#include "platform/Settings.h"
#include "base/CallLog.h"

CallLog* g_callLog = nullptr;

namespace {

constexpr const char* kImageDir = "data/Image/";

// One row of the image table: a single image, or a strip of cells stacked in one column.
struct ImageRow {
    const char* file;
    int id;      // Img, or Strip when cells > 0
    int cells;   // 0 for a single image
    int cellW, cellH;
};

// Load order of the images and strips.
constexpr ImageRow kImages[] = {
    {"back_01.png", IMG_back_01, 0, 0, 0},
    {"bom_ani.png", STRIP_bom_ani, 4, 800, 600},
    {"cliff_01.png", IMG_cliff_01, 0, 0, 0},
    {"fall_missile.png", IMG_fall_missile, 0, 0, 0},
    {"fall_zrb.png", IMG_fall_zrb, 0, 0, 0},
    {"fall_zrb_mini.png", IMG_fall_zrb_mini, 0, 0, 0},
    {"fall_wood.png", IMG_fall_wood, 0, 0, 0},
    {"fall_wood_sita.png", IMG_fall_wood_sita, 0, 0, 0},
    {"fall_wood_sita_risu.png", IMG_fall_wood_sita_risu, 0, 0, 0},
    {"fall_wood_ue.png", IMG_fall_wood_ue, 0, 0, 0},
    {"life.png", IMG_life, 0, 0, 0},
    {"player.png", STRIP_player, 5, 639, 405},
    {"slash.png", IMG_slash, 0, 0, 0},
    {"title_back.png", IMG_title_back, 0, 0, 0},
    {"title_end.png", IMG_title_end, 0, 0, 0},
    {"title_start.png", IMG_title_start, 0, 0, 0},
    {"title_zrb.png", IMG_title_zrb, 0, 0, 0},
    {"title_1P.png", IMG_title_1P, 0, 0, 0},
    {"title_2P.png", IMG_title_2P, 0, 0, 0},
    {"title_P_Back.png", IMG_title_P_Back, 0, 0, 0},
    {"title_diff_nomal.png", IMG_title_diff_nomal, 0, 0, 0},
    {"title_diff_hard.png", IMG_title_diff_hard, 0, 0, 0},
    {"title_diff_back.png", IMG_title_diff_back, 0, 0, 0},
    {"player_renda.png", STRIP_player_renda, 2, 639, 405},
    {"ready.png", IMG_ready, 0, 0, 0},
    {"ready_go.png", IMG_ready_go, 0, 0, 0},
    {"result_retry.png", IMG_result_retry, 0, 0, 0},
    {"result_title.png", IMG_result_title, 0, 0, 0},
    {"player_missile.png", IMG_player_missile, 0, 0, 0},
    {"moji_end.png", IMG_moji_end, 0, 0, 0},
    {"back_cloud_left.png", IMG_back_cloud_left, 0, 0, 0},
    {"back_cloud_right.png", IMG_back_cloud_right, 0, 0, 0},
    {"fall_zrb_missile.png", IMG_fall_zrb_missile, 0, 0, 0},
    {"fall_zrb_wood.png", IMG_fall_zrb_wood, 0, 0, 0},
    {"fall_zrb_wood_ue.png", IMG_fall_zrb_wood_ue, 0, 0, 0},
    {"fall_zrb_wood_sita.png", IMG_fall_zrb_wood_sita, 0, 0, 0},
    {"rank_ka.png", IMG_rank_ka, 0, 0, 0},
    {"rank_ryou.png", IMG_rank_ryou, 0, 0, 0},
    {"rank_yu.png", IMG_rank_yu, 0, 0, 0},
    {"result_mess.png", IMG_result_mess, 0, 0, 0},
    {"player_2.png", STRIP_player_2, 5, 639, 405},
    {"player_missile_2.png", IMG_player_missile_2, 0, 0, 0},
    {"cliff_01_2.png", IMG_cliff_01_2, 0, 0, 0},
    {"player_renda_2.png", STRIP_player_renda_2, 2, 639, 405},
};
// A missing or surplus row fails to compile; a row with a repeated id would not, and would leave
// another id without a picture.
static_assert(sizeof(kImages) / sizeof(kImages[0]) == int(IMG_COUNT) + int(STRIP_COUNT));

// Rows beyond SND_COUNT fail to compile, but a missing one would leave a null path at the end. The
// position decides the id, so a new row goes where its Snd value stands.
struct SoundRow {
    const char* path;
    bool music;
};

// Load order of the sounds and music; the index is the Snd id.
constexpr SoundRow kSounds[SND_COUNT] = {
    {"data/SE/Game/bosu05.wav", false},  {"data/SE/Game/bosu05.wav", false},
    {"data/SE/Game/bosu04.wav", false},  {"data/SE/Game/bosu03.wav", false},
    {"data/SE/Game/bom32.wav", false},   {"data/SE/Game/bom34.wav", false},
    {"data/SE/Game/push19.wav", false},  {"data/SE/Game/push20.wav", false},
    {"data/SE/Game/push20_b.wav", false}, {"data/SE/Game/push21.wav", false},
    {"data/SE/Game/gun14_a.wav", false}, {"data/SE/Game/gun14_a.wav", false},
    {"data/SE/Game/crash17.wav", false}, {"data/SE/Game/swing06_e.wav", false},
    {"data/SE/Game/fm015_a.wav", false}, {"data/SE/Game/crash15.wav", false},
    {"data/SE/Game/swing06_h.wav", false}, {"data/SE/Menu/buble04.wav", false},
    {"data/SE/Menu/wood06.wav", false},  {"data/SE/Menu/ata_a30.mp3", false},
    {"data/SE/Menu/ata_a24.mp3", false}, {"data/SE/Menu/open05.wav", false},
    {"data/SE/Game/animal02.wav", false}, {"data/BGM/BGM_003.mp3", true},
    {"data/BGM/BGM_001.mp3", true},      {"data/BGM/BGM_002.mp3", true},
};

constexpr const char* kFontFace = "HGS創英角ﾎﾟｯﾌﾟ体";
constexpr const char* kFontNames[FONT_COUNT] = {"FontLarge", "FontMedium", "FontSmall"};
constexpr int kFontSizes[FONT_COUNT] = {90, 64, 48};
constexpr int kFontTypes[FONT_COUNT] = {34, 34, 35};  // 2 anti-aliased | 32 8×8 sampling | 1 edge
constexpr int kScreenFontSizes[SCREEN_FONT_COUNT] = {34, 23, 22};
constexpr int kScreenFontType = 35;

// Has to be at least the largest cells value in kImages, now 5 for the player strips: LoadStrip
// gets a row of g_cells to fill with that many handles.
constexpr int kMaxCells = 5;
constexpr int kCalmExplosionOpacity = 90;
constexpr Rgb kCalmExplosionTint{255, 150, 70};

plat::Handle g_images[IMG_COUNT];
plat::Handle g_cells[STRIP_COUNT][kMaxCells];
plat::Handle g_sounds[SND_COUNT];
plat::Handle g_fonts[FONT_COUNT];
const char* g_imageNames[IMG_COUNT];
const char* g_stripNames[STRIP_COUNT];
int g_stripCells[STRIP_COUNT];

// The one instance is built during static initialisation, so names and cell counts are there
// before main, and each handle starts as kNoHandle. Another file's static initialiser cannot count
// on it yet.
struct NameTables {
    NameTables() {
        for (const ImageRow& row : kImages) {
            if (row.cells > 0) {
                g_stripNames[row.id] = row.file;
                g_stripCells[row.id] = row.cells;
            } else {
                g_imageNames[row.id] = row.file;
            }
        }
        for (auto& h : g_images) h = plat::kNoHandle;
        for (auto& strip : g_cells)
            for (auto& h : strip) h = plat::kNoHandle;
        for (auto& h : g_sounds) h = plat::kNoHandle;
        for (auto& h : g_fonts) h = plat::kNoHandle;
    }
} g_nameTables;

// Returns a pointer into path itself, so nothing is allocated: "data/SE/Game/bom32.wav" gives
// "bom32.wav", and a path without a slash comes back whole.
const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/') base = p + 1;
    return base;
}

// The name a trace shows for a drawn asset: its file name, or none when its load failed.
const char* Shown(const char* name, plat::Handle h) { return h == plat::kNoHandle ? nullptr : name; }

}  // namespace

const char* ImageFileName(Img id) { return g_imageNames[id]; }
const char* StripFileName(Strip id) { return g_stripNames[id]; }
const char* SoundFileName(Snd id) { return BaseName(kSounds[id].path); }
const char* FontName(Font id) { return kFontNames[id]; }
FontRecipe FontRecipeOf(Font id) { return {kFontFace, kFontSizes[id], kFontTypes[id]}; }
FontRecipe ScreenFontRecipe(ScreenFont id) { return {kFontFace, kScreenFontSizes[id], kScreenFontType}; }
// Makes a new font on each call and keeps no handle here, so the caller has to hold on to it.
plat::Handle CreateScreenFont(ScreenFont id) { return plat::CreateFont(kFontFace, kScreenFontSizes[id], kScreenFontType); }
int StripCells(Strip id) { return g_stripCells[id]; }

void LoadImagesAndFonts() {
    constexpr int kCount = sizeof(kImages) / sizeof(kImages[0]);
    // PrepareImages is given pointers into this array, so it stays in scope until the closing
    // PrepareImages call has ended the decoding.
    char paths[kCount][128];
    const char* list[kCount];
    for (int i = 0; i < kCount; ++i) {
        std::snprintf(paths[i], sizeof paths[i], "%s%s", kImageDir, kImages[i].file);
        list[i] = paths[i];
    }
    // The pictures are decoded on the other cores while the fonts are made and then while
    // the loop below uploads them one by one.
    plat::PrepareImages(list, kCount);
    for (int f = 0; f < FONT_COUNT; ++f)
        g_fonts[f] = plat::CreateFont(kFontFace, kFontSizes[f], kFontTypes[f]);
    for (int i = 0; i < kCount; ++i) {
        const ImageRow& row = kImages[i];
        const char* path = paths[i];
        // A strip is one column of cells: player.png with 5 cells of 639 by 405 covers 639 by 2025
        // pixels. Its handles go to g_cells, a single picture's to g_images.
        if (row.cells > 0)
            plat::LoadStrip(path, row.cells, 1, row.cells, row.cellW, row.cellH, g_cells[row.id]);
        else
            g_images[row.id] = plat::LoadImage(path);
    }
    plat::PrepareImages(nullptr, 0);  // every decoding thread has ended before the first frame
    // The language is looked at once, here; DrawImg and DrawRot then ask EnglishPictures for each
    // picture and pass the normal handle along.
    if (plat::TheSettings().language == plat::Language::English) EnglishPictures::Get().Load(ImageFileName);
}

void LoadSounds() {
    for (int s = 0; s < SND_COUNT; ++s)
        g_sounds[s] = kSounds[s].music ? plat::LoadMusic(kSounds[s].path)
                                       : plat::LoadSound(kSounds[s].path, 3);
}

namespace {

// A strip's cell as loaded; no handle past the cells it has.
plat::Handle CellHandle(Strip id, int cell) {
    return cell >= 0 && cell < g_stripCells[id] ? g_cells[id][cell] : plat::kNoHandle;
}

}  // namespace

void DrawImg(Img id, int x, int y, bool trans) {
    const EnglishPictures& english = EnglishPictures::Get();
    // Handle and name come from the same EnglishPictures object, so the trace names the picture
    // drawn; a failed load is traced without a name.
    plat::Handle h = english.Handle(id, g_images[id]);
    if (g_callLog) g_callLog->Image(Shown(english.Name(id, g_imageNames[id]), h), x, y, trans);
    plat::DrawImage(x, y, h, trans);
}

void DrawCell(Strip id, int cell, int x, int y, bool trans) {
    plat::Handle h = CellHandle(id, cell);
    if (g_callLog) g_callLog->Cell(Shown(g_stripNames[id], h), cell, x, y, trans);
    plat::DrawImage(x, y, h, trans);
}

// With reduceFlashing the same cell is drawn faint and tinted. Blend and brightness are shared
// drawing state, so both are put back afterwards, to None and full white rather than to earlier
// values: a caller with its own blend must set it again. The calls go through the wrappers below,
// so a trace shows them too.
void DrawExplosion(int cell) {
    if (!plat::TheSettings().reduceFlashing) {
        DrawCell(STRIP_bom_ani, cell, 0, 0, true);
        return;
    }
    ::SetBlend(plat::Blend::Alpha, kCalmExplosionOpacity);
    ::SetBright(kCalmExplosionTint.r, kCalmExplosionTint.g, kCalmExplosionTint.b);
    DrawCell(STRIP_bom_ani, cell, 0, 0, true);
    ::SetBright(255, 255, 255);
    ::SetBlend(plat::Blend::None, 255);
}

void DrawRot(Img id, int x, int y, double scale, double angle, bool trans, bool lastLifeLost) {
    const EnglishPictures& english = EnglishPictures::Get();
    plat::Handle h = english.Handle(id, g_images[id], lastLifeLost);
    if (g_callLog)
        g_callLog->Rot(Shown(english.Name(id, g_imageNames[id], lastLifeLost), h), x, y, scale, angle, trans);
    plat::DrawRotated(x, y, scale, angle, h, trans, false);
}

// The trace gets the strip's file name but not the cell, unlike DrawCell.
void DrawCellRot(Strip id, int cell, int x, int y, double scale, double angle, bool trans) {
    plat::Handle h = CellHandle(id, cell);
    if (g_callLog) g_callLog->Rot(Shown(g_stripNames[id], h), x, y, scale, angle, trans);
    plat::DrawRotated(x, y, scale, angle, h, trans, false);
}

void SetBlend(plat::Blend mode, int param) {
    if (g_callLog) g_callLog->Blend(mode, param);
    plat::SetBlend(mode, param);
}

void SetBright(int r, int g, int b) {
    if (g_callLog) g_callLog->Bright(r, g, b);
    plat::SetBright(r, g, b);
}

void DrawBox(int x1, int y1, int x2, int y2, Rgb c, bool filled) {
    if (g_callLog) g_callLog->Box(x1, y1, x2, y2, c.r, c.g, c.b, filled);
    plat::DrawBox(x1, y1, x2, y2, plat::Colour(c.r, c.g, c.b), filled);
}

// The text is formatted first, so trace and screen get the same string. It holds 127 bytes at
// most; vsnprintf cuts longer text, which could split a multi-byte character.
void DrawText(Font font, int x, int y, Rgb c, const char* fmt, ...) {
    char text[128];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (g_callLog) g_callLog->Text(kFontNames[font], x, y, text, c.r, c.g, c.b);
    plat::DrawText(x, y, text, plat::Colour(c.r, c.g, c.b), g_fonts[font]);
}

// Uses the same buffer size as DrawText, so the width belongs to the text that would be drawn, cut
// or not. Nothing is traced, since nothing is drawn.
int TextWidth(Font font, const char* fmt, ...) {
    char text[128];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return plat::TextWidth(text, g_fonts[font]);
}

// Sounds are numbered from 1 in the trace: id 0 appears as 1.
void PlaySe(Snd id) {
    if (g_callLog) g_callLog->Sound("play", id + 1, SoundFileName(id));
    plat::PlaySound(g_sounds[id], plat::Play::Once);
}

void PlayLoop(Snd id) {
    if (g_callLog) g_callLog->Sound("loop", id + 1, SoundFileName(id));
    plat::PlaySound(g_sounds[id], plat::Play::Loop);
}

void StopSe(Snd id) {
    if (g_callLog) g_callLog->Sound("stop", id + 1, SoundFileName(id));
    plat::StopSound(g_sounds[id]);
}

// The stop has to come first: both calls use one handle, so the other order would silence the new
// playback. A trace shows a stop and then a play.
void RestartSe(Snd id) {
    StopSe(id);
    PlaySe(id);
}
