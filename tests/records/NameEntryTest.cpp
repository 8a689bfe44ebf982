// The name entry driven key by key: Up/Down choose, a confirm key moves on, the end mark or
// Esc finishes; the name offered is kept by confirming through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Input.h"
#include "shell/NameEntry.h"

namespace {

// One pass with this key freshly down; true when the entry finished on it.
bool Press(NameEntry& entry, int key) {
    for (int& hold : KeyHold) hold = 0;
    KeyHold[key] = 1;
    return entry.Update();
}

TEST(NameEntry, KeySequences) {
    struct Case {
        const char* what;
        const char* offered;
        std::vector<int> keys;  // the last one finishes, none before it does
        const char* name;
    };
    const int U = KEY_UP, D = KEY_DOWN, Z = KEY_Z, R = KEY_RETURN, E = KEY_ESCAPE;
    const std::vector<Case> cases = {
        {"typed, then the end mark", "", {U, Z, D, Z, U, U, Z, Z}, "B?C"},
        {"Enter confirms as Z", "", {R, R, R, R}, "AAA"},
        {"no end mark before three letters: down from A is the last mark", "", {D, Z, D, Z, D, Z, Z}, "???"},
        {"down from the end mark and up again comes back to it", "", {Z, Z, Z, D, U, Z}, "AAA"},
        {"eight letters finish by themselves", "", {Z, Z, Z, U, Z, U, Z, U, Z, U, Z, U, Z}, "AAAAAAAA"},
        {"the offered name confirmed through", "ALICE", {Z, Z, Z, Z, Z, Z}, "ALICE"},
        {"Esc keeps the offered name", "ALICE", {E}, "ALICE"},
        {"a changed letter drops what followed", "ALICE", {Z, U, Z, Z, Z}, "AMA"},
        {"Esc with too few letters fills them", "", {U, Z, E}, "BA-"},
        {"an offered name that is not one is not offered", "ab", {Z, Z, Z, Z}, "AAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameEntry entry;
        entry.Start(c.offered);
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) ASSERT_FALSE(Press(entry, c.keys[i])) << "key " << i;
        ASSERT_TRUE(Press(entry, c.keys.back()));
        EXPECT_EQ(entry.Name(), c.name);
    }
}

}  // namespace
