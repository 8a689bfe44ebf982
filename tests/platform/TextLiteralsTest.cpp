// The browser's glyphs are baked for every character in the game's string literals: the
// characters are found in literals only, past comments, escapes and character literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextLiterals.h"

namespace {

// Characters() holds each character once, in order of first appearance: "Settings" gives
// "Setings".
std::u32string Found(const std::string& source) {
    TextLiterals literals;
    literals.Scan(source);
    return std::u32string(literals.Characters().begin(), literals.Characters().end());
}

TEST(TextLiteralsTest, TakesTheCharactersOfStringLiteralsOnly) {
    struct Case {
        const char* source;
        std::u32string found;
    };
    // An escape yields the character after its backslash, so \n gives n. Digit separators open no
    // character literal, an unterminated string ends with its line, and the bytes 0x7F and 0xFF
    // are dropped.
    const Case cases[] = {
        {"Say(\"設定\", \"Settings\");", U"設定Setings"},
        {"// 斬 in a comment\nx = \"点\"; /* 連 \"秒\" */", U"点"},
        {"a = '\"'; b = \"▶\"; c = '\\''; d = \"右\";", U"▶右"},
        {"n = 1'000'000; s = \"左\";", U"左"},
        {"s = \"a\\\"斬\\n\"; t = \"斬\";", U"a\"斬n"},
        {"s = \"unterminated 斬\nt = \"点\";", U"untermiad 斬点"},
        {"s = \"\\x01\x7f\xff\";", U"x01"},
        {"/* never closed \"斬\"", U""},
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(c.source), c.found) << c.source;
}

TEST(TextLiteralsTest, RefusesWhatIsNotASourceFile) {
    TextLiterals literals;
    std::string error;
    EXPECT_FALSE(literals.Read("/nonexistent/Words.cpp", error));
    EXPECT_NE(error.find("/nonexistent/Words.cpp"), std::string::npos) << error;
    // /dev/zero never ends, so the read returns only if it stops at a limit of its own.
    EXPECT_FALSE(literals.Read("/dev/zero", error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // Neither refused read may leave characters behind.
    EXPECT_TRUE(literals.Characters().empty());
}

}  // namespace
