// zorble's command line: its choices hold for the run they were given to and are not saved
// over the player's file; a wrong value says what it takes; the caption speaks the language.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InChild.h"
#include "platform/Settings.h"
#include "platform/offscreen/Offscreen.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes its own copy of the arguments, since argv needs writable strings and the program's name in
// front. The pointers are good until Read returns.
Launch Read(std::vector<std::string> args) {
    args.insert(args.begin(), "zorble");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLine, ItsChoicesHoldForTheRunAndAreNotSaved) {
    const std::string kFile = "language = ja\nfullscreen = no\nmusic_volume = 7\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // What the player changes has to be saved, while a choice from the command line left as it
        // was must give way to the file's value.
        void (*play)(plat::Settings&);  // the player's changes during the run
        bool english, fullscreen;  // what the run plays with
        std::vector<const char*> saved;  // lines of the file afterwards
    } cases[] = {
        {"both", {"--lang", "en", "--fullscreen"}, [](plat::Settings&) {}, true, true,
         {"language = ja", "fullscreen = no"}},
        {"other settings changed", {"--lang", "en"}, [](plat::Settings& s) { s.musicVolume = 3; }, true, false,
         {"language = ja", "music_volume = 3"}},
        {"the player's own change is kept", {"--lang", "en", "--window"},
         [](plat::Settings& s) { s.fullscreen = true; s.language = plat::Language::Japanese; }, true, false,
         {"language = ja", "fullscreen = yes"}},
        {"the last of each wins", {"--fullscreen", "--window", "--lang", "en", "--lang", "ja"},
         [](plat::Settings& s) { s.language = plat::Language::English; }, false, false,
         {"language = en", "fullscreen = no"}},
    };
    char tmpl[] = "/tmp/zorble-cli-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(root / "zorble");
        // Written anew for each case, so what one case saved does not reach the next.
        std::ofstream(root / "zorble" / "settings.ini") << kFile;
        // The lambda's result becomes the exit code: 1 if the command line was refused, 2 if the
        // run would play with the wrong settings.
        ChildRun run = RunInChild(root.string(), [&] {
            if (Read(c.args) != Launch::Play) return 1;
            plat::Settings& s = plat::TheSettings();
            if ((s.language == plat::Language::English) != c.english || s.fullscreen != c.fullscreen) return 2;
            // With --lang en over a file that says ja, an untouched language is saved as ja. In
            // the last case the line ends on ja and the player picks English, so en is saved, and
            // fullscreen, untouched, stays no.
            c.play(s);
            plat::SaveSettings();
            // The second save must write the same again: the first may not forget which values
            // came from the command line.
            plat::SaveSettings();
            return 0;
        });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string saved = Slurp(root / "zorble" / "settings.ini");
        // Searched with a line break on both sides, so a longer line does not match. kFile has its
        // language on the very first line, with no break before it, so a file that was never
        // rewritten fails here.
        for (const char* line : c.saved) EXPECT_NE(saved.find(std::string("\n") + line + "\n"), std::string::npos) << saved;
    }
    fs::remove_all(root);
}

TEST(CommandLine, AWrongLanguageSaysWhatItTakes) {
    // An unknown language, no value at all and an empty value: all three get the same message,
    // compared whole, so nothing else may be printed.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--lang", "xx"}, {"--lang"}, {"--lang", ""}}) {
        ChildRun run = RunInChild("/nonexistent", [&] { return Read(args) == Launch::Unusable ? 0 : 1; });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "zorble: --lang takes ja (日本語) or en (English)\n");
    }
}

TEST(CommandLine, TheCaptionSpeaksTheGamesLanguage) {
    char tmpl[] = "/tmp/zorble-caption-XXXXXX";
    ASSERT_EQ(chdir(mkdtemp(tmpl)), 0);  // no data: the game runs all the same
    // Set before GameStart, so the first caption is already in English.
    plat::TheSettings().language = plat::Language::English;
    ASSERT_EQ(GameStart(), 0);
    EXPECT_STREQ(plat::offscreen::Caption(), "Zorble Zan");
    // Nothing but the setting changes here; the next pass has to notice it and renew the caption
    // by itself.
    plat::TheSettings().language = plat::Language::Japanese;  // as the settings screen does
    ASSERT_TRUE(GamePass());
    EXPECT_STREQ(plat::offscreen::Caption(), "ゾーブル斬");
    GameFinish();
}
