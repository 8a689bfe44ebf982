/*
 * Stores what a finished match leaves behind and, when a one-player score earns a place, holds the
 * game while a name is typed. MatchEnded keeps the replay, then either books a two-player result
 * at once or starts the name entry; Update runs that entry pass by pass until Finish books the
 * record. entering_ ties them together: while it is false, Update lets the game go on and Draw
 * shows nothing.
 */
#include "shell/ResultRecords.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/Assets.h"
#include "base/Input.h"
#include "base/MatchState.h"
#include "base/Words.h"
#include "platform/Graphics.h"
#include "platform/Storage.h"
#include "records/RecordShelf.h"
#include "shell/FrameRateMeter.h"
#include "shell/MatchRecording.h"
#include "shell/RecordWords.h"

ResultRecords g_resultRecords;

namespace {

constexpr int kAnnounced = 60;  // passes the announcement shows before keys count

// The replay of the match that just ended, where the host records matches; none in zorble-sim.
std::string KeepThisReplay(const std::string& mode) {
    // Without a recorded match the replay name is empty, and the result is booked all the same.
    const std::vector<std::uint8_t>* replay = LastMatchReplay();
    return replay ? g_recordShelf.KeepReplay(*replay, mode) : std::string();
}

void DrawCentred(int y, const char* text, std::uint32_t colour, int font) {
    plat::DrawText(400 - plat::TextWidth(text, font) / 2, y, text, colour, font);
}

}  // namespace

void ResultRecords::MatchEnded() {
    entering_ = false;
    // entering_ is already cleared here, so an earlier entry cannot hold this result screen.
    if (!plat::UserFilesAvailable()) return;
    if (PlayMode == Mode::TwoPlayers) {
        const DuelResult duel{ScoreP1, ScoreP2, RecordShelf::Today(), KeepThisReplay("2p")};
        g_recordShelf.Change([&duel](RecordBook& b) { b.AddDuel(duel); });
        // Pruned only after the duel is in the book, which by then names the replay just kept.
        g_recordShelf.PruneReplays();
        return;
    }
    table_ = TableOfMatch();
    // The replay is kept before the place is known, so even a score that misses the table has one.
    record_ = {"", ScoreP1, RecordShelf::Today(), KeepThisReplay(std::string("1p-") + RecordBook::TableKey(table_))};
    RecordBook& book = g_recordShelf.FreshBook();  // whether it enters the table as it stands now
    // Places count from 0 and a negative one means no place; Draw adds 1, so place_ 0 reads #1.
    place_ = book.PlaceFor(table_, ScoreP1);
    if (place_ < 0) {
        g_recordShelf.PruneReplays();
        return;
    }
    entering_ = true;
    pass_ = 0;
    entry_.Start(book.lastName);
    PlaySe(SE_open05);
}

bool ResultRecords::Update() {
    if (!entering_) return false;
    // The && keeps keys from the entry through pass 60; it first runs on pass 61, the pass from
    // which Draw shows the name prompt.
    if (++pass_ > kAnnounced && entry_.Update()) Finish();
    return true;
}

void ResultRecords::Finish() {
    entering_ = false;
    record_.name = entry_.Name();
    // The name is also kept as lastName, which MatchEnded offers at the next record.
    g_recordShelf.Change([this](RecordBook& b) {
        b.lastName = record_.name;
        b.Enter(table_, record_);
    });
    g_recordShelf.PruneReplays();
    // The measured rate must never span the time the result screen held still.
    StartFrameRate(1);
}

void ResultRecords::Draw() {
    if (!entering_) return;
    if (font_ < 0) font_ = CreateScreenFont(ScreenText);
    if (smallFont_ < 0) smallFont_ = CreateScreenFont(ScreenSmallText);
    const std::uint32_t white = plat::Colour(255, 255, 255);
    const std::uint32_t yellow = plat::Colour(255, 255, 0);
    plat::SetBright(255, 255, 255);
    plat::SetBlend(plat::Blend::Alpha, 200);
    plat::DrawBox(60, 150, 740, 490, plat::Colour(0, 0, 0), true);
    plat::SetBlend(plat::Blend::None, 255);
    DrawCentred(170, Say("新記録！", "New record!"), yellow, font_);
    char line[96];
    std::snprintf(line, sizeof line, Say("%s %d位  %u点", "%s #%d  %u pts"), TableTitle(table_), place_ + 1,
                  static_cast<unsigned>(record_.score));
    DrawCentred(225, line, white, font_);
    if (pass_ <= kAnnounced) return;
    DrawCentred(285, Say("名前を入れてください", "Enter your name"), white, font_);
    entry_.Draw(400, 340, font_, pass_);
    DrawCentred(435, Say("上下: 文字   Z: 次へ   Esc: 決定", "Up/Down: letter   Z: next   Esc: done"), white,
                smallFont_);
}
