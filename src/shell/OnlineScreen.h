// What an online match shows besides the game: the meeting (connecting, the room's code while
// waiting for the other player), the round trip in a corner during the match, and a notice of
// how it ended early, shown for a few seconds over whatever follows.
#pragma once
#include <string>

#include "shell/OnlineMatch.h"

class OnlineScreen {
public:
    void DrawMeeting(const OnlineMatch& match, const std::string& room);
    void DrawRoundTrip(int ms);
    // Why the match ended early, as a player reads it.
    static std::string Failure(const OnlineMatch& match);
    void Notice(const std::string& text);
    void DrawNotice();

private:
    void Fonts();

    int font_ = -1;
    int smallFont_ = -1;
    std::string notice_;
    int noticeFrames_ = 0;
    int frames_ = 0;
};

extern OnlineScreen g_onlineScreen;
