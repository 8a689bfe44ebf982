// Pads in the real game: the window back end on SDL's dummy display, its frame loop run
// pass by pass, SDL's virtual joysticks plugged in and out while it runs. What the game did
// is read from its own state after each pass.
#include <gtest/gtest.h>
#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/MatchState.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "match/GameMgr_C.h"
#include "platform/os/UserStorage.h"
#include "records/RecordShelf.h"
#include "shell/GameMain.h"
#include "base/Input.h"
#include "shell/ResultRecords.h"
#include "shell/SYSTEM_C.h"
#include "title/Title_C.h"
#include "VirtualPad.h"

namespace {

constexpr int kStickFar = 30000;
constexpr int kMaxWait = 600;  // passes: ten seconds of play

class PadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // No display, no sound device, no player's settings: the game as a fresh player meets it.
        char scratch[] = "/tmp/zorble-pads.XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        scratch_ = scratch;
        setenv("XDG_CONFIG_HOME", scratch, 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the focus, without which SDL holds pad input back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::filesystem::path data = ZORBLE_BUILD_DATA_DIR;
        if (std::filesystem::exists(data / "data.dat") || std::filesystem::exists(data / "data"))
            std::filesystem::current_path(data);
        ASSERT_EQ(GameStart(), 0);
    }

    void TearDown() override {
        for (SDL_Joystick*& pad : pads_)
            if (pad) Unplug(pad);
        if (g_System) GameFinish();
        std::filesystem::remove_all(scratch_);
    }

    // One pass of the game's own loop.
    void Step() { ASSERT_TRUE(GamePass()); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

    // Passes until cond holds; false when it never does within kMaxWait.
    template <typename Cond>
    bool Until(Cond cond) {
        for (int i = 0; i < kMaxWait && !cond(); ++i) GamePass();
        return cond();
    }

    // Plugged in while the game runs.
    SDL_Joystick* PlugIn() {
        SDL_Joystick* pad = PlugInVirtualPad();
        EXPECT_NE(pad, nullptr) << SDL_GetError();
        for (SDL_Joystick*& slot : pads_)
            if (!slot) {
                slot = pad;
                break;
            }
        return pad;
    }

    void Unplug(SDL_Joystick*& pad) {
        SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        for (SDL_Joystick*& slot : pads_)
            if (slot == pad) slot = nullptr;
        pad = nullptr;
    }

    static void Button(SDL_Joystick* pad, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    }

    // A press lasting one pass.
    void Tap(SDL_Joystick* pad, SDL_GameControllerButton button) {
        Button(pad, button, true);
        Step();
        Button(pad, button, false);
        Step();
    }

    // The dummy display has no keyboard of its own; SDL's key array is what the game reads.
    static void Key(SDL_Scancode key, bool down) {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = down ? 1 : 0;
    }

    static const Title_C& Title() { return *g_System->titleScene; }

    // The title faded in, its keys looked at; then into a match by the pad's A and d-pad.
    void StartMatch(SDL_Joystick* pad, Mode mode) {
        ASSERT_TRUE(Until([] { return Title().fade > 254; }));
        Step();
        Tap(pad, SDL_CONTROLLER_BUTTON_A);  // start
        if (mode == Mode::TwoPlayers) Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        Tap(pad, SDL_CONTROLLER_BUTTON_A);  // one player or two
        if (mode == Mode::OnePlayer) Tap(pad, SDL_CONTROLLER_BUTTON_A);  // normal
        ASSERT_EQ(SceneState, Scene::Match);
        ASSERT_EQ(PlayMode, mode);
        ASSERT_TRUE(Until([] { return MatchPhase == Phase::Play && P1State == Stance::Ready; }));
    }

    static bool BothReady() { return P1State == Stance::Ready && P2State == Stance::Ready; }

    SDL_Joystick* pads_[2] = {};
    std::filesystem::path scratch_;
};

TEST_F(PadPlay, DpadStickAndBackMoveTheTitleCursorAndAStartsOnePlayer) {
    SDL_Joystick* pad = PlugIn();
    ASSERT_TRUE(Until([] { return Title().fade > 254; }));
    Step();
    // Back held, as P, lets the cursor onto the hidden entry; without it the cursor skips it.
    Button(pad, SDL_CONTROLLER_BUTTON_BACK, true);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Title().cursor, 1);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Button(pad, SDL_CONTROLLER_BUTTON_BACK, false);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Title().cursor, 2);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Title().cursor, 0);
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Title().level, 1);  // one player or two
    ASSERT_EQ(Title().cursor, 0);

    struct Move {
        const char* what;
        SDL_GameControllerButton button;  // or the stick, when INVALID
        int stickY;
        int cursor;
    };
    const Move moves[] = {
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1},
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0},
        {"stick down", SDL_CONTROLLER_BUTTON_INVALID, kStickFar, 1},
        {"stick up", SDL_CONTROLLER_BUTTON_INVALID, -kStickFar, 0},
        {"stick barely down", SDL_CONTROLLER_BUTTON_INVALID, kStickFar / 4, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        if (m.button != SDL_CONTROLLER_BUTTON_INVALID) {
            Tap(pad, m.button);
        } else {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(m.stickY));
            Step();
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
            Step();
        }
        EXPECT_EQ(Title().cursor, m.cursor);
    }

    Tap(pad, SDL_CONTROLLER_BUTTON_A);  // one player
    Tap(pad, SDL_CONTROLLER_BUTTON_A);  // normal
    EXPECT_EQ(SceneState, Scene::Match);
    EXPECT_EQ(PlayMode, Mode::OnePlayer);
    EXPECT_EQ(Difficulty, Level::Normal);

    // Any face button swings, and so does Z beside the pad.
    ASSERT_TRUE(Until([] { return MatchPhase == Phase::Play && P1State == Stance::Ready; }));
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y}) {
        Button(pad, b, true);
        Step();
        EXPECT_NE(P1State, Stance::Ready) << SDL_GameControllerGetStringForButton(b);
        Button(pad, b, false);
        ASSERT_TRUE(Until([] { return P1State == Stance::Ready; }));
    }
    Key(SDL_SCANCODE_Z, true);
    Step();
    EXPECT_NE(P1State, Stance::Ready);
    Key(SDL_SCANCODE_Z, false);
}

TEST_F(PadPlay, TwoPadsPlayTwoPlayersBesideTheKeyboardAndOnePulledOutLetsGo) {
    SDL_Joystick* first = PlugIn();
    SDL_Joystick* second = PlugIn();
    StartMatch(first, Mode::TwoPlayers);
    ASSERT_TRUE(Until(BothReady));
    const Player_C& p1 = *g_System->matchScene->player1;
    const Player2_C& p2 = *g_System->matchScene->player2;
    ASSERT_LT(p2.x, p1.x);  // the second swordsman stands on the left

    // Each pad or key swings its own swordsman only: the first pad and left Shift the
    // left-hand one, the second pad and right Shift the right-hand one.
    struct Swing {
        const char* what;
        std::vector<SDL_Joystick*> pads;
        SDL_Scancode key;
        bool left, right;
    };
    const Swing swings[] = {
        {"first pad", {first}, SDL_SCANCODE_UNKNOWN, true, false},
        {"second pad", {second}, SDL_SCANCODE_UNKNOWN, false, true},
        {"left Shift", {}, SDL_SCANCODE_LSHIFT, true, false},
        {"right Shift", {}, SDL_SCANCODE_RSHIFT, false, true},
        {"both pads", {first, second}, SDL_SCANCODE_UNKNOWN, true, true},
        {"second pad and left Shift", {second}, SDL_SCANCODE_LSHIFT, true, true},
    };
    for (const Swing& s : swings) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(Until(BothReady));
        for (SDL_Joystick* pad : s.pads) Button(pad, SDL_CONTROLLER_BUTTON_A, true);
        if (s.key != SDL_SCANCODE_UNKNOWN) Key(s.key, true);
        Step();
        EXPECT_EQ(P2State != Stance::Ready, s.left);
        EXPECT_EQ(P1State != Stance::Ready, s.right);
        for (SDL_Joystick* pad : s.pads) Button(pad, SDL_CONTROLLER_BUTTON_A, false);
        if (s.key != SDL_SCANCODE_UNKNOWN) Key(s.key, false);
    }

    // The second pad pulled out with A held: the right-hand swordsman's key is up at the next
    // pass, so right Shift presses afresh and the first pad plays on.
    ASSERT_TRUE(Until(BothReady));
    Button(second, SDL_CONTROLLER_BUTTON_A, true);
    Steps(3);
    ASSERT_EQ(KeyHold[KEY_RSHIFT], 3);
    Unplug(second);
    Step();
    EXPECT_EQ(KeyHold[KEY_RSHIFT], 0);
    EXPECT_EQ(KeyHold[KEY_Z], 0);
    ASSERT_TRUE(Until(BothReady));
    Key(SDL_SCANCODE_RSHIFT, true);
    Tap(first, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(KeyHold[KEY_RSHIFT], 2);
    EXPECT_NE(P1State, Stance::Ready);
    EXPECT_NE(P2State, Stance::Ready);
    Key(SDL_SCANCODE_RSHIFT, false);
}

// A new record's name entered on a pad: the d-pad changes the letter, A moves on, Start ends.
TEST_F(PadPlay, ANewRecordsNameIsEnteredWithThePad) {
    plat::detail::UseUserFolder(scratch_ / "kept");
    SDL_Joystick* pad = PlugIn();
    ASSERT_TRUE(Until([] { return Title().fade > 254; }));
    PlayMode = Mode::OnePlayer;
    Difficulty = Level::Normal;
    CreatureVariant = Variant::Normal;
    ScoreP1 = 1234;
    g_resultRecords.MatchEnded();  // as the result screen starts
    Steps(61);                     // the announcement, before keys count
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    const std::vector<SoloRecord>& table = g_recordShelf.Book().Table(RecordTable::Normal);
    EXPECT_TRUE(table.empty()) << "not finished yet";
    Tap(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "C?A");
    EXPECT_EQ(table[0].score, 1234u);
    EXPECT_TRUE(std::filesystem::exists(scratch_ / "kept/records.txt"));
    plat::detail::UseUserFolder("");
}

}  // namespace
