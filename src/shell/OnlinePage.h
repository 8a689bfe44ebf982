// The settings screen's Online page: create a room, or join one by typing its six letters
// (letter keys and Backspace, or Up/Down turning the letter under the cursor and Z putting it,
// for a pad); Enter, or Z once all six are there, joins. Esc goes back.
#pragma once
#include <string>

#include "shell/CommandLine.h"

// Starts an online match from the game under way (the settings screen has closed and the
// title is back). Only a host that can reach a relay sets one; without it the entry is not shown.
using OnlineStarter = void (*)(const OnlineAsk& ask);

class OnlinePage {
public:
    enum class Step { Shown, Left, Start };

    void Open();
    // Once per pass while the page is shown: Start when Asked() holds a room to create or join.
    Step Update();
    void Draw(int font, int smallFont) const;
    const OnlineAsk& Asked() const { return asked_; }

private:
    enum Row { kCreate, kJoin, kBack, kRows };

    Step Choose();
    Step Type();
    Step Join();
    void Typing(bool on);

    int cursor_ = kCreate;
    bool typing_ = false;   // the code is being typed
    bool calm_ = true;      // typed keys count again only once every key is up
    bool short_ = false;    // Enter came before six letters
    std::string code_;      // the letters put so far
    char letter_ = 'Z';     // the letter under the cursor, turned by Up/Down
    OnlineAsk asked_;
};
