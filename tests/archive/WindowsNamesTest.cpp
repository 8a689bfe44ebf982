// The inner paths extract refuses on Windows, and look-alikes it must still write.
#include <gtest/gtest.h>

#include <string>

#include "zorble-pack/WindowsNames.h"

namespace {

// These four texts must repeat the wording of Refusal exactly, since the test compares the
// characters and not the pointers.
constexpr const char* kWinDevice = "a name Windows reads as a device";
constexpr const char* kWinCharacter = "a character Windows does not allow in a name";
constexpr const char* kWinTrailing = "a name Windows would hold without its last dot or space";
constexpr const char* kWinRooted = "a path Windows reads from the root or another machine";

struct NameCase {
    std::string path;
    const char* why;  // null: written as it is
};

}  // namespace

TEST(WindowsNames, RefusesWhatWindowsWouldReadAsAnotherFile) {
    // The rows also fix which reason wins. "prn." is refused for its trailing dot although it
    // names a device, and a path starting with backslashes for its characters, not as rooted. A
    // device counts in any part of a path, in either letter case, and with whatever follows its
    // first dot, so "sub/nul.txt" and "aux/x" are refused. COM and LPT take one digit, superscript
    // 1 to 3 in UTF-8 included, while "COM10" passes.
    const NameCase cases[] = {
        {"data/Image/back_01.png", nullptr},
        {"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xC3\xBC.txt", nullptr},
        {".hidden", nullptr},
        {"a.b.c", nullptr},
        {" lead", nullptr},
        {"CONSOLE", nullptr},
        {"nulled.txt", nullptr},
        {"COM10", nullptr},
        {"LPT", nullptr},
        {"COM\xC2\xB9x", nullptr},
        {"xCON", nullptr},
        {"x/..x", nullptr},
        {"CON", kWinDevice},
        {"Con", kWinDevice},
        {"sub/nul.txt", kWinDevice},
        {"nul.tar.gz", kWinDevice},
        {"NUL .txt", kWinDevice},
        {"aux/x", kWinDevice},
        {"prn.", kWinTrailing},
        {"com0", kWinDevice},
        {"COM9.log", kWinDevice},
        {"lpt5", kWinDevice},
        {"COM\xC2\xB9", kWinDevice},
        {"lpt\xC2\xB2.txt", kWinDevice},
        {"LPT\xC2\xB3", kWinDevice},
        {"conin$", kWinDevice},
        {"CONOUT$.x", kWinDevice},
        {"a\\b", kWinCharacter},
        {"..\\up", kWinCharacter},
        {"C:x", kWinCharacter},
        {"x:stream", kWinCharacter},
        {"f::$DATA", kWinCharacter},
        {"a<b", kWinCharacter},
        {"a>b", kWinCharacter},
        {"say\"", kWinCharacter},
        {"a|b", kWinCharacter},
        {"what?", kWinCharacter},
        {"*.png", kWinCharacter},
        {"tab\there", kWinCharacter},
        {"bell\x07", kWinCharacter},
        {"esc\x1F", kWinCharacter},
        {"ok/trail.", kWinTrailing},
        {"trail ", kWinTrailing},
        {"dir./x", kWinTrailing},
        {"..", kWinTrailing},
        {"/abs", kWinRooted},
        {"//server/share", kWinRooted},
        {"a//b", kWinRooted},
        {"\\\\?\\C:\\x", kWinCharacter},
    };
    for (const NameCase& c : cases) {
        const char* why = WindowsNames::Refusal(c.path);
        // EXPECT_STREQ treats null as equal to null alone, so the accepted rows need no branch of
        // their own.
        EXPECT_STREQ(why, c.why) << c.path;
    }
}
