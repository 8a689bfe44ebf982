#include "shell/RecordsScreen.h"

#include <cstdio>

#include "base/Input.h"
#include "base/Words.h"
#include "platform/Graphics.h"
#include "records/RecordShelf.h"
#include "shell/RecordWords.h"

namespace {

// The two-player results, ten a page, follow the tables.
constexpr int kDuelsAPage = static_cast<int>(RecordBook::kRecordsKept);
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

void RecordsScreen::Open() { page_ = 0; }

bool RecordsScreen::Update() {
    if (KeyHold[KEY_ESCAPE] == 1) return false;
    if (KeyRepeats(KeyHold[KEY_RIGHT]) || KeyRepeats(KeyHold[KEY_DOWN])) page_ = (page_ + 1) % kPages;
    if (KeyRepeats(KeyHold[KEY_LEFT]) || KeyRepeats(KeyHold[KEY_UP])) page_ = (page_ + kPages - 1) % kPages;
    // WATCH: watching an entry's replay (RecordShelf's book names it) starts here, on a confirm key.
    return true;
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
    DrawCentred(545, Say("左右 上下: 表を変える    Esc: 戻る", "Left/Right, Up/Down: table    Esc: back"), White(),
                smallFont);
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
        std::snprintf(text, sizeof text, Words("%d点"), static_cast<int>(r.score));
        DrawRight(530, y, text, White(), font);
        plat::DrawText(560, y, r.date.c_str(), White(), font);
    }
}

void RecordsScreen::DrawDuels(int smallFont) const {
    const std::vector<DuelResult>& duels = g_recordShelf.Book().Duels();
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
        DrawRight(330, y, text, d.left > d.right ? Yellow() : White(), smallFont);
        plat::DrawText(362, y, "-", White(), smallFont);
        std::snprintf(text, sizeof text, Words("%d点"), static_cast<int>(d.right));
        plat::DrawText(410, y, text, d.right > d.left ? Yellow() : White(), smallFont);
        plat::DrawText(560, y, d.date.c_str(), White(), smallFont);
    }
}
