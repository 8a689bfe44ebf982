/*
 * Draws the texts around an online match, in the chosen language and with two fonts made on first
 * use. DrawMeeting and DrawRoundTrip show what they are handed on each call, while Notice stores a
 * text that DrawNotice paints until its count runs out. Failure turns the match's ending into a
 * sentence fit for Notice, and draws nothing itself.
 */
#include "shell/OnlineScreen.h"

#include <cstdio>

#include "base/Assets.h"
#include "base/Words.h"
#include "platform/Graphics.h"

OnlineScreen g_onlineScreen;

namespace {

constexpr int kNoticeFrames = 240;  // four seconds

void Centred(int y, const char* text, std::uint32_t colour, int font) {
    plat::DrawText(400 - plat::TextWidth(text, font) / 2, y, text, colour, font);
}

}  // namespace

void OnlineScreen::Fonts() {
    // A negative handle means not made yet, so each drawing method can call this first at little
    // cost.
    if (font_ < 0) font_ = CreateScreenFont(ScreenText);
    if (smallFont_ < 0) smallFont_ = CreateScreenFont(ScreenSmallText);
}

void OnlineScreen::DrawMeeting(const OnlineMatch& match, const std::string& room) {
    Fonts();
    ++frames_;
    const std::uint32_t white = plat::Colour(255, 255, 255);
    const std::uint32_t yellow = plat::Colour(255, 255, 0);
    Centred(120, Say("オンライン対戦", "Online match"), white, font_);
    const char* stage = Say("リレーに接続しています", "Connecting to the relay");
    switch (match.Meeting()) {
        case online::Transport::Status::Opening: break;
        case online::Transport::Status::Waiting:
            stage = Say("相手を待っています", "Waiting for the other player");
            break;
        // Every status past waiting reads as the two players being connected.
        default: stage = Say("相手とつないでいます", "Meeting the other player"); break;
    }
    char dots[64];
    // The pointer into the literal picks its tail: index 2 leaves one dot, 1 two and 0 three. It
    // moves on every 20 calls, so at frames_ 45 the index is 2 - 2 = 0 and three dots show.
    std::snprintf(dots, sizeof dots, "%s%s", stage, &"..."[2 - (frames_ / 20) % 3]);
    Centred(260, dots, white, font_);
    if (!room.empty()) {
        char code[64];
        std::snprintf(code, sizeof code, "%s  %s", Say("部屋", "Room"), room.c_str());
        Centred(340, code, yellow, font_);
        Centred(400, Say("この6文字を相手に伝えてください", "Tell the other player these six letters"), white,
                smallFont_);
    }
    Centred(540, Say("Esc: やめる", "Esc: give up"), white, smallFont_);
}

void OnlineScreen::DrawRoundTrip(int ms) {
    // A negative time means there is no figure to show.
    if (ms < 0) return;
    Fonts();
    char text[32];
    std::snprintf(text, sizeof text, "%d ms", ms);
    plat::DrawText(790 - plat::TextWidth(text, smallFont_), 574, text, plat::Colour(255, 255, 255), smallFont_);
}

std::string OnlineScreen::Failure(const OnlineMatch& match) {
    using Ending = online::Peer::Ending;
    char text[160];
    switch (match.Why()) {
        case Ending::Left: return Say("相手が退出しました", "The other player left");
        case Ending::Desync:
            std::snprintf(text, sizeof text, Say("二人のゲームが食い違いました (%u パス目)", "The two games differ (pass %u)"),
                          match.DesyncPass());
            return text;
        case Ending::VersionsDiffer: return Say("相手とバージョンが違います", "Versions differ");
        case Ending::Refused:
            // The relay's reason can be of any length; snprintf cuts the whole line to fit the
            // buffer.
            std::snprintf(text, sizeof text, "%s: %s", Say("部屋に入れません", "The relay refused the room"),
                          match.RefusedWhy());
            return text;
        // Any ending not named above is told as a lost connection.
        default: return Say("リレーとの接続が切れました", "The connection to the relay was lost");
    }
}

void OnlineScreen::Notice(const std::string& text) {
    notice_ = text;
    noticeFrames_ = kNoticeFrames;
}

void OnlineScreen::DrawNotice() {
    if (noticeFrames_ <= 0) return;
    // Time is counted in draws, so this has to be called once a frame; a new Notice replaces the
    // text and starts the count again.
    --noticeFrames_;
    Fonts();
    plat::DrawBox(0, 268, 800, 332, plat::Colour(0, 0, 0), true);
    Centred(284, notice_.c_str(), plat::Colour(255, 255, 0), font_);
}
