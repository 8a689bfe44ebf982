// settings.ini: what is written reads back, damaged lines cost only themselves, and a
// folder that cannot be used leaves the game on its defaults without harm.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <sstream>
#include <string>

#include "InChild.h"
#include "platform/Settings.h"
#include "platform/os/SettingsFile.h"

namespace {

using plat::Settings;
using plat::detail::SettingsFile;
using plat::detail::SettingsText;

// Gives each test a new private directory in root_ and deletes it afterwards, so a test can plant
// files, links and folders there without meeting another test's leftovers.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorble-settings-XXXXXX";
        // mkdtemp puts the real name over the X's in place, so the pattern has to be a writable
        // array and is copied to root_ only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // The owner needs full rights on the directory before rm can empty it.
        chmod(root_.c_str(), 0700);
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string root_;
};

// Fullscreen, scaling and effects volume differ here from the defaults the damaged-line test
// expects, so losing one of them on the way to disk and back shows. The negative windowX checks
// that a minus sign survives, and "Left Ctrl" that a space inside a value does.
Settings Unusual() {
    Settings s;
    s.windowWidth = 1234;
    s.windowHeight = 777;
    s.windowX = -40;
    s.windowY = 300;
    s.fullscreen = true;
    s.scaling = plat::Scaling::Sharp;
    s.musicVolume = 3;
    s.effectsVolume = 0;
    s.muted = true;
    s.language = plat::Language::English;
    s.reduceFlashing = true;
    s.seenHowToPlay = false;
    s.keys[plat::kKeyRightSwing] = "Return";
    s.keys[plat::kKeyLeftSwing] = "Left Ctrl";
    // The path after the port is needed: the same kind of address ending at the port is one of the
    // damaged lines below.
    s.relay = "ws://relay.example.org:7777/zorble/";
    return s;
}

// Uses EXPECT, not ASSERT, so one run reports every field that differs. A field added to Settings
// must be added here and in Unusual, or the round trip does not cover it.
void ExpectSame(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.windowWidth, b.windowWidth);
    EXPECT_EQ(a.windowHeight, b.windowHeight);
    EXPECT_EQ(a.windowX, b.windowX);
    EXPECT_EQ(a.windowY, b.windowY);
    EXPECT_EQ(a.fullscreen, b.fullscreen);
    EXPECT_EQ(a.scaling, b.scaling);
    EXPECT_EQ(a.musicVolume, b.musicVolume);
    EXPECT_EQ(a.effectsVolume, b.effectsVolume);
    EXPECT_EQ(a.muted, b.muted);
    EXPECT_EQ(a.language, b.language);
    EXPECT_EQ(a.reduceFlashing, b.reduceFlashing);
    EXPECT_EQ(a.seenHowToPlay, b.seenHowToPlay);
    for (int k = 0; k < plat::kKeyRoles; ++k) EXPECT_EQ(a.keys[k], b.keys[k]) << k;
    EXPECT_EQ(a.relay, b.relay);
}

TEST_F(SettingsFileTest, WhatIsSavedReadsBackAndNoTemporaryFileStays) {
    std::string folder = root_ + "/config/zorble";  // neither folder exists yet
    std::string why;
    ASSERT_TRUE(SettingsFile::Save(folder, Settings{}, why)) << why;
    ASSERT_TRUE(SettingsFile::Save(folder, Unusual(), why)) << why;  // over the first
    Settings loaded;
    std::vector<std::string> damaged;
    ASSERT_TRUE(SettingsFile::Load(folder, loaded, damaged, why)) << why;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(damaged.empty()) << damaged.front();
    ExpectSame(loaded, Unusual());

    struct stat st;
    ASSERT_EQ(stat((folder + "/settings.ini").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DIR* dir = opendir(folder.c_str());
    int entries = 0;
    while (dirent* e = readdir(dir)) entries += e->d_name[0] != '.';
    closedir(dir);
    // Names starting with a dot, such as "." and "..", are not counted, so the one entry is
    // settings.ini.
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, ADamagedLineCostsOnlyItself) {
    // Holds malformed, out-of-range and unknown entries, one fault to a line. The last two must
    // stay last, as their messages are compared word for word with their line numbers. "\xC2\x9B"
    // is a literal apart from "2J" because a hex escape would otherwise take the 2 as another
    // digit.
    const char* damagedLines[] = {
        "window = 0x600",        "window = 800 by 600",  "window = 99999x600", "position = 1,",
        "fullscreen = maybe",    "scaling = blurry",     "music_volume = 11",  "effects_volume = -1",
        "music_volume = 5five",  "language = fr",        "colour = blue",      "no equals sign here",
        "key_swing =",           "key_up = \x01",        "= yes",              "muted = 99999999999999999999",
        "seen_how_to_play = 2",  "relay = http://relay.example.org/", "relay = ws://a b:1/",
        "relay = ws://relay.example.org:7777",
        "key_up = \xC2\x9B" "2J", "\x1B]0;owned\x07\x1B[2J = 1",
    };
    std::string text = "# comment\n\nwindow = 1024x768\r\n";
    for (const char* line : damagedLines) text += std::string(line) + "\n";
    // These good lines follow refused ones for the same keys, so they show that parsing goes on
    // after damage. Spaces around a line are dropped, and a last line without a newline still
    // counts.
    text += "  music_volume = 4  \nkey_up = W";  // no newline at the end
    Settings s;
    std::vector<std::string> damaged;
    SettingsText::Parse(text, s, damaged);
    // One message for each damaged line and none for the good ones. It is an ASSERT because
    // front(), back() and size() - 2 below need the messages to be there.
    ASSERT_EQ(damaged.size(), std::size(damagedLines));
    EXPECT_EQ(damaged.front().rfind("line 4 ignored", 0), 0u) << damaged.front();
    // Said on a terminal: no control character of the file reaches it.
    EXPECT_EQ(damaged.back(), "line 25 ignored: \\x1B]0;owned\\x07\\x1B[2J = 1");
    // The two bytes encode a single control character in UTF-8, and each byte is escaped by
    // itself.
    EXPECT_EQ(damaged[damaged.size() - 2], "line 24 ignored: key_up = \\xC2\\x9B2J");
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // fail the comparison.
    for (const std::string& message : damaged)
        for (char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << message;
    // A line is taken whole or not at all: "99999x600" has a usable height, yet the height stays
    // 768 because its width is refused.
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.windowHeight, 768);
    EXPECT_EQ(s.musicVolume, 4);
    // The refused -1 is not clamped to 0; the field keeps its default.
    EXPECT_EQ(s.effectsVolume, plat::kVolumeSteps);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.scaling, plat::Scaling::Smooth);
    EXPECT_EQ(s.keys[plat::kKeyUp], "W");
    EXPECT_EQ(s.keys[plat::kKeySwing], "");
}

TEST_F(SettingsFileTest, AFolderThatCannotBeUsedLeavesTheDefaults) {
    // A file where the folder should be stands for a read-only home (and works as root too).
    std::ofstream(root_ + "/blocker") << "x";
    std::string why;
    EXPECT_FALSE(SettingsFile::Save(root_ + "/blocker/zorble", Unusual(), why));
    EXPECT_FALSE(why.empty());

    // Hostile things named settings.ini: a FIFO (must not hang), a folder, an enormous file.
    // Each is said for what it is, and the game never saves over it, at a change or at exit.
    std::string folder = root_ + "/zorble";
    mkdir(folder.c_str(), 0700);
    std::string file = folder + "/settings.ini";
    const auto makeFifo = [&] { mkfifo(file.c_str(), 0600); };
    const auto makeFolder = [&] { mkdir(file.c_str(), 0700); };
    // One byte over the limit, and all of it '#', which would parse as a harmless comment, so the
    // size alone can be the reason for refusal.
    const auto makeHuge = [&] { std::ofstream(file) << std::string(SettingsText::kMaxBytes + 1, '#'); };
    const struct {
        std::function<void()> make;
        const char* said;
    } hostile[] = {
        {makeFifo, "settings.ini is not a regular file"},
        {makeFolder, "settings.ini is a folder, not a file"},
        {makeHuge, "settings.ini is larger than 64 KiB"},
    };
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.said);
        // Clears the previous case's plant, file or folder, since mkfifo and mkdir fail on a name
        // already taken.
        std::system(("rm -rf '" + file + "'").c_str());
        h.make();
        Settings s;
        std::vector<std::string> damaged;
        // Emptied so that the previous case's message cannot satisfy the search below.
        why.clear();
        EXPECT_FALSE(SettingsFile::Load(folder, s, damaged, why));
        EXPECT_NE(why.find(h.said), std::string::npos) << why;
        ExpectSame(s, Settings{});

        struct stat before, after;
        // lstat looks at the entry itself, and its inode, mode and size are kept to compare after
        // the game has run.
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        ChildRun game = RunInChild(root_, [] {
            plat::LoadSettings();
            plat::TheSettings().musicVolume = 2;
            plat::SaveSettings();  // a change on the settings screen
            plat::SaveSettings();  // the end of the game
            return plat::TheSettings().musicVolume == 2 ? 0 : 1;  // kept for the session
        });
        EXPECT_EQ(game.exitCode, 0);
        EXPECT_NE(game.err.find(h.said), std::string::npos) << game.err;
        // The first newline is also the last character, so there is exactly one line. Empty output
        // would pass this comparison, as both sides would be npos, which is why the check above
        // must come with it.
        EXPECT_EQ(game.err.find('\n'), game.err.size() - 1) << "said once: " << game.err;
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        // A new inode would mean the entry was replaced by another, while a new size would point
        // to a write in place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }

    // A missing file is no fault: the defaults, quietly.
    Settings s;
    std::vector<std::string> damaged;
    EXPECT_TRUE(SettingsFile::Load(root_ + "/nowhere", s, damaged, why));
    ExpectSame(s, Settings{});
}

TEST_F(SettingsFileTest, SavingNeverWritesThroughALink) {
    std::string folder = root_ + "/zorble";
    mkdir(folder.c_str(), 0700);
    std::string target = root_ + "/elsewhere";
    std::ofstream(target) << "precious\n";
    ASSERT_EQ(symlink(target.c_str(), (folder + "/settings.ini").c_str()), 0);
    std::string why;
    ASSERT_TRUE(SettingsFile::Save(folder, Unusual(), why)) << why;
    EXPECT_EQ(Slurp(target), "precious\n");
    struct stat st;
    // stat would follow a link to the target, which is a regular file too, and so could not tell
    // whether the link had been replaced.
    ASSERT_EQ(lstat((folder + "/settings.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // A linked folder is refused outright, and said so.
    std::string linked = root_ + "/linked";
    // The link leads to a folder that has just been saved into, so only its being a link can cause
    // the refusal.
    ASSERT_EQ(symlink(folder.c_str(), linked.c_str()), 0);
    EXPECT_FALSE(SettingsFile::Save(linked, Settings{}, why));
    EXPECT_EQ(why, linked + " is a symbolic link, and the settings are never written through one");
}

}  // namespace
