// Every picture, font, sound and piece of music, loaded once at start-up, and the drawing
// and sound calls the game makes with them. The game names an asset by its file name;
// these ids are those names. A call on an asset whose load failed does nothing.
#pragma once
#include <cstdint>

#include "base/ImageIds.h"
#include "platform/Graphics.h"

enum Strip : int {
    STRIP_bom_ani, STRIP_player, STRIP_player_renda, STRIP_player_2, STRIP_player_renda_2,
    STRIP_COUNT
};

// Sounds in load order; a file loaded twice has two ids.
enum Snd : int {
    SE_bosu05_tier0, SE_bosu05_tier1, SE_bosu04, SE_bosu03, SE_bom32, SE_bom34, SE_push19,
    SE_push20, SE_push20_b, SE_push21, SE_gun14_a_1, SE_gun14_a_2, SE_crash17, SE_swing06_e,
    SE_fm015_a, SE_crash15, SE_swing06_h, SE_buble04, SE_wood06, SE_ata_a30, SE_ata_a24,
    SE_open05, SE_animal02, BGM_003, BGM_001, BGM_002,
    SND_COUNT
};

enum Font : int { FontLarge, FontMedium, FontSmall, FONT_COUNT };

struct Rgb {
    int r, g, b;
};
constexpr Rgb kWhite{255, 255, 255};

// The file-name tables, in load order.
const char* ImageFileName(Img id);
const char* StripFileName(Strip id);
const char* SoundFileName(Snd id);
const char* FontName(Font id);
// The face, size and type bits each font is made with (for tools that measure the fonts).
struct FontRecipe {
    const char* face;
    int size;
    int type;
};
FontRecipe FontRecipeOf(Font id);
// The lettering of the shell's own screens (settings, controls, how to play, the menus' hints),
// made when first needed. A font the game makes must be the catalogue's or one of these: the
// browser has only these baked.
enum ScreenFont : int { ScreenText, ScreenLineText, ScreenSmallText, SCREEN_FONT_COUNT };
FontRecipe ScreenFontRecipe(ScreenFont id);
plat::Handle CreateScreenFont(ScreenFont id);
int StripCells(Strip id);

// Start-up loading (images, strips and fonts; then sounds and music). Results are not tested.
void LoadImagesAndFonts();
void LoadSounds();

// Drawing.
void DrawImg(Img id, int x, int y, bool trans);
void DrawCell(Strip id, int cell, int x, int y, bool trans);
// The full-screen explosion cell; faint and warm, never a white screen, when the player
// asked for calmer flashes.
void DrawExplosion(int cell);
// lastLifeLost: the end caption of a single player's last life (English says "Game over").
void DrawRot(Img id, int x, int y, double scale, double angle, bool trans, bool lastLifeLost = false);
// A strip's cell the same way; traced as a "rot" of the strip's file.
void DrawCellRot(Strip id, int cell, int x, int y, double scale, double angle, bool trans);
void SetBlend(plat::Blend mode, int param);
void SetBright(int r, int g, int b);
void DrawBox(int x1, int y1, int x2, int y2, Rgb colour, bool filled);
// printf-style text; the formatted text must fit 127 bytes.
void DrawText(Font font, int x, int y, Rgb colour, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
int TextWidth(Font font, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Sound: once in the background, or looping; both from the start.
void PlaySe(Snd id);
void PlayLoop(Snd id);
void StopSe(Snd id);
// Stops the effect if it still sounds and plays it again from its beginning.
void RestartSe(Snd id);
