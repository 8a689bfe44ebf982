/*
 * Lets the player page through the solo tables and then the two-player results, and pick an entry
 * whose replay to watch. The position is page_ and row_; Entries and ChosenReplay turn it into a
 * place in the record shelf's book, which is read afresh on each call. On confirm, Update has
 * LoadChosen read the file and pass it to PickReplay, and returns Watch only if that worked.
 * Otherwise the reason stays in trouble_ for Draw to show.
 */
#include "shell/RecordsScreen.h"

#include <cstdio>

#include "base/Input.h"
#include "base/Words.h"
#include "platform/Graphics.h"
#include "platform/Storage.h"
#include "records/RecordShelf.h"
#include "replay/Format.h"
#include "shell/RecordWords.h"
#include "shell/PickedReplay.h"

namespace {

// The two-player results, ten a page, follow the tables.
constexpr int kDuelsAPage = static_cast<int>(RecordBook::kRecordsKept);
// The division drops a remainder, so kDuelsKept has to be a multiple of the page size for every
// kept result to have a page.
constexpr int kDuelPages = static_cast<int>(RecordBook::kDuelsKept) / kDuelsAPage;
constexpr int kPages = kRecordTables + kDuelPages;
constexpr int kTop = 195;
constexpr int kRow = 36;

std::uint32_t Yellow() { return plat::Colour(255, 255, 0); }
std::uint32_t White() { return plat::Colour(255, 255, 255); }

void DrawRight(int right, int y, const char* text, std::uint32_t colour, int font) {
    plat::DrawText(right - plat::TextWidth(text, font), y, text, colour, font);
}

void DrawCentred(int y, const char* text, std::uint32_t colour, int font) {
    plat::DrawText(400 - plat::TextWidth(text, font) / 2, y, text, colour, font);
}

}  // namespace

void RecordsScreen::Open() {
    page_ = 0;
    row_ = 0;
    trouble_.clear();
}

int RecordsScreen::Entries() const {
    if (page_ < kRecordTables) return static_cast<int>(g_recordShelf.Book().Table(static_cast<RecordTable>(page_)).size());
    // With 23 results and ten a page, the pages hold 10, 10 and 3; a fourth would come to -7 and
    // counts as 0.
    const int shown = static_cast<int>(g_recordShelf.Book().Duels().size()) - (page_ - kRecordTables) * kDuelsAPage;
    return shown < 0 ? 0 : shown < kDuelsAPage ? shown : kDuelsAPage;
}

const std::string& RecordsScreen::ChosenReplay() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    // Also catches an empty page, where row_ is 0 and there is no entry to index.
    if (row_ >= Entries()) return none;
    if (page_ < kRecordTables) return g_recordShelf.Book().Table(static_cast<RecordTable>(page_))[row_].replay;
    return g_recordShelf.Book().Duels()[(page_ - kRecordTables) * kDuelsAPage + row_].replay;
}

bool RecordsScreen::LoadChosen() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!plat::ReadUserFile(ChosenReplay(), replay::format::kMostFileBytes, bytes, error)) {
        // A failed read with no error text is taken to mean that the file is not there.
        trouble_ = error.empty() ? Say("リプレイが見つかりません", "The replay is gone") : error;
        return false;
    }
    if (PickReplay(bytes.data(), bytes.size(), error)) return true;
    trouble_ = error;
    return false;
}

RecordsScreen::Step RecordsScreen::Update() {
    if (KeyHold[KEY_ESCAPE] == 1) return Step::Left;
    // Left and Right together cancel out to 0 and turn no page.
    const int turn = (KeyRepeats(KeyHold[KEY_RIGHT]) ? 1 : 0) - (KeyRepeats(KeyHold[KEY_LEFT]) ? 1 : 0);
    if (turn != 0) {
        // kPages is added first because % keeps the sign in C++: from page 0, a turn of -1 would
        // otherwise give -1.
        page_ = (page_ + kPages + turn) % kPages;
        // The old row may lie beyond the end of the new page, and the old trouble concerned
        // another entry.
        row_ = 0;
        trouble_.clear();
    }
    const int entries = Entries();
    // The test for entries also keeps the modulo from dividing by zero on an empty page.
    if (entries > 0 && KeyRepeats(KeyHold[KEY_DOWN])) row_ = (row_ + 1) % entries;
    if (entries > 0 && KeyRepeats(KeyHold[KEY_UP])) row_ = (row_ + entries - 1) % entries;
    const bool confirm = KeyHold[KEY_Z] == 1 || KeyHold[KEY_RETURN] == 1;
    // The order matters: an entry without a replay is passed over quietly, before any file is read
    // or trouble reported.
    if (confirm && !ChosenReplay().empty() && LoadChosen()) return Step::Watch;
    return Step::Shown;
}

void RecordsScreen::Draw(int font, int smallFont) const {
    char title[96];
    std::snprintf(title, sizeof title, "<  %s  %d/%d  >",
                  page_ >= kRecordTables ? Say("ふたりで", "Two players") : TableTitle(static_cast<RecordTable>(page_)),
                  page_ + 1, kPages);
    DrawCentred(105, title, Yellow(), font);
    if (page_ >= kRecordTables)
        DrawDuels(smallFont);
    else
        DrawTable(font);
    // The marker stands further right for the two-player results, whose columns begin further in.
    if (Entries() > 0) plat::DrawText(page_ >= kRecordTables ? 110 : 70, kTop + kRow * row_, "▶", Yellow(), font);
    if (!trouble_.empty()) DrawCentred(510, trouble_.c_str(), plat::Colour(255, 96, 96), smallFont);
    // Z is offered only when the chosen entry has a replay, the same test that Update makes.
    DrawCentred(545,
                ChosenReplay().empty() ? Say("左右: 表を変える    上下: 選ぶ    Esc: 戻る",
                                             "Left/Right: table    Up/Down: choose    Esc: back")
                                       : Say("左右: 表    上下: 選ぶ    Z: リプレイを見る    Esc: 戻る",
                                             "Left/Right: table    Up/Down: choose    Z: watch    Esc: back"),
                White(), smallFont);
}

void RecordsScreen::DrawTable(int font) const {
    const std::vector<SoloRecord>& table = g_recordShelf.Book().Table(static_cast<RecordTable>(page_));
    if (table.empty()) DrawCentred(kTop + kRow * 3, Say("まだ記録がありません", "No records yet"), White(), font);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SoloRecord& r = table[i];
        const int y = kTop + kRow * static_cast<int>(i);
        char text[32];
        std::snprintf(text, sizeof text, "%d.", static_cast<int>(i) + 1);
        DrawRight(150, y, text, White(), font);
        plat::DrawText(175, y, r.name.c_str(), White(), font);
        // The translated text is itself the format, so each language's version must take exactly
        // one int.
        std::snprintf(text, sizeof text, Words("%d点"), static_cast<int>(r.score));
        DrawRight(530, y, text, White(), font);
        plat::DrawText(560, y, r.date.c_str(), White(), font);
    }
}

void RecordsScreen::DrawDuels(int smallFont) const {
    const std::vector<DuelResult>& duels = g_recordShelf.Book().Duels();
    // On the second page of results first is 10, so result 13 is drawn in row 13 - 10 = 3.
    const int first = (page_ - kRecordTables) * kDuelsAPage;
    if (static_cast<int>(duels.size()) <= first)
        DrawCentred(kTop + kRow * 3, Say("まだ結果がありません", "No results yet"), White(), smallFont);
    DrawRight(330, kTop - 36, Say("左", "Left"), Yellow(), smallFont);
    plat::DrawText(410, kTop - 36, Say("右", "Right"), Yellow(), smallFont);
    for (int i = first; i < first + kDuelsAPage && i < static_cast<int>(duels.size()); ++i) {
        const DuelResult& d = duels[i];
        const int y = kTop + kRow * (i - first);
        char text[32];
        std::snprintf(text, sizeof text, Words("%d点"), static_cast<int>(d.left));
        // The higher score is yellow; in a draw neither comparison holds and both stay white.
        DrawRight(330, y, text, d.left > d.right ? Yellow() : White(), smallFont);
        plat::DrawText(362, y, "-", White(), smallFont);
        std::snprintf(text, sizeof text, Words("%d点"), static_cast<int>(d.right));
        plat::DrawText(410, y, text, d.right > d.left ? Yellow() : White(), smallFont);
        plat::DrawText(560, y, d.date.c_str(), White(), smallFont);
    }
}
