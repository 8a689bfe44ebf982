// The settings screen's Online entry in the game's own loop off-screen: there only where the
// host offers online play, and Create or Join handing the host the room to meet in; and the
// meeting left with Esc giving the title back as it was. Each run
// is a child process of its own, so that the screen and the settings start fresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "InChild.h"
#include "base/MatchState.h"
#include "platform/core/Keys.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/GameMain.h"
#include "shell/SettingsScreen.h"
#include "shell/HowToPlay.h"
#include "shell/OnlineMatch.h"
#include "shell/OnlineUnderWay.h"
#include "base/Input.h"
#include "online/Transport.h"

namespace {

// What the host was asked, told on stderr for the parent to read.
void Ask(const OnlineAsk& ask) {
    std::fprintf(stderr, "%s%s;", ask.role == OnlineAsk::Role::Host ? "host" : "join ", ask.code.c_str());
}

// A key by its name in the key list ("Q", "BACKSPACE"), or -1.
int CodeOf(const char* name) {
    for (int code = 0; code < 256; ++code) {
        const plat::KeyInfo* key = plat::KeyAt(code);
        if (key && std::strcmp(key->name, name) == 0) return code;
    }
    return -1;
}

// The game from its title, the keys pressed (each for a pass, then a pass let go); then on
// stderr what the host was asked and whether the screen (and how-to-play) is open.
ChildRun Play(bool offered, const std::vector<const char*>& keys) {
    const std::string home = "/tmp/zorble-online-entry-" + std::to_string(getpid());
    std::filesystem::create_directories(home);
    ChildRun run = RunInChild(home, [&] {
        std::filesystem::current_path(ZORBLE_BUILD_DATA_DIR);
        plat::offscreen::SetPainting(false);
        SettingsScreen::Enable();
        SettingsScreen::OfferOnline(offered ? Ask : nullptr);
        if (GameStart() != 0) return 1;
        for (int i = 0; i < 60; ++i) GamePass();  // the title's menu answers
        for (const char* key : keys) {
            const int code = CodeOf(key);
            if (code < 0) return 2;
            plat::offscreen::SetKey(code, true);
            GamePass();
            plat::offscreen::SetKey(code, false);
            GamePass();
        }
        std::fprintf(stderr, "%s%s%s", g_settingsScreen.IsOpen() ? "open" : "closed",
                     g_howToPlay.IsOpen() ? " how-to" : "", SceneState == Scene::Title ? "" : " off the title");
        GameFinish();
        return 0;
    });
    std::filesystem::remove_all(home);
    return run;
}

}  // namespace

TEST(OnlineEntry, ThereOnlyWhenOfferedAndCreateOrAWholeCodeAsksTheHost) {
    // From the title: the settings, up past Quit and Back to title to Online, its page.
    const std::vector<const char*> toPage = {"ESCAPE", "UP", "UP", "UP", "Z"};
    struct Case {
        const char* name;
        std::vector<const char*> keys;  // on the Online page
        const char* told;
        bool offered = true;
    };
    const Case cases[] = {
        {"not offered: up thrice is How to play", {}, "open how-to", false},
        {"Create", {"Z"}, "host;closed"},
        {"typed, then Enter", {"DOWN", "Z", "Q", "W", "E", "R", "T", "Y", "RETURN"}, "join QWERTY;closed"},
        // Z puts the letter under the cursor (Z itself until Up or Down turns it), then joins.
        {"turned and put as with a pad", {"DOWN", "Z", "UP", "Z", "DOWN", "Z", "Z", "Q", "W", "E", "Z"},
         "join AYZQWE;closed"},
        {"Backspace takes a letter back", {"DOWN", "Z", "Q", "W", "E", "R", "T", "X", "BACKSPACE", "Y", "RETURN"},
         "join QWERTY;closed"},
        {"five letters refused, the sixth then joins", {"DOWN", "Z", "Q", "W", "E", "R", "T", "RETURN", "Y", "RETURN"},
         "join QWERTY;closed"},
        {"Esc leaves the code", {"DOWN", "Z", "Q", "W", "E", "R", "T", "Y", "ESCAPE"}, "open"},
        {"Back", {"UP", "Z"}, "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> keys = toPage;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        const ChildRun run = Play(c.offered, keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, c.told);
    }
}

namespace {

// A relay room no one else ever comes to.
class EmptyRoom : public online::Transport {
public:
    Status Poll() override { return Status::Waiting; }
    const char* Why() const override { return ""; }
    bool Send(const std::uint8_t*, std::size_t) override { return true; }
    bool Receive(std::vector<std::uint8_t>&) override { return false; }
};

}  // namespace

TEST(OnlineEntry, TheEscThatLeavesTheMeetingOpensNoSettingsOverTheTitle) {
    const std::string home = "/tmp/zorble-online-meeting-" + std::to_string(getpid());
    std::filesystem::create_directories(home);
    const ChildRun run = RunInChild(home, [&] {
        std::filesystem::current_path(ZORBLE_BUILD_DATA_DIR);
        plat::offscreen::SetPainting(false);
        SettingsScreen::Enable();
        if (GameStart() != 0) return 1;
        EmptyRoom room;
        OnlineMatch match(room, OnlineMatch::ForPlayer(true));
        g_onlineMatch = &match;
        for (int i = 0; i < 30; ++i) GamePass();
        plat::offscreen::SetKey(KEY_ESCAPE, true);  // held a few passes, as a finger does
        for (int i = 0; i < 4; ++i) GamePass();
        plat::offscreen::SetKey(KEY_ESCAPE, false);
        for (int i = 0; i < 30; ++i) GamePass();
        std::fprintf(stderr, "%s%s%s", g_onlineMatch ? "meeting " : "", g_settingsScreen.IsOpen() ? "open" : "closed",
                     SceneState == Scene::Title ? "" : " off the title");
        g_onlineMatch = nullptr;
        GameFinish();
        return 0;
    });
    std::filesystem::remove_all(home);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "closed");
}
