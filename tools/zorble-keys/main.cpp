// zorble-keys PAGE_IN PAGE_OUT: writes the page's script with its key table filled in from the
// game's one key list, so that a key reaches the game as the same scan code in a browser as on
// the desktop. PAGE_IN holds the line "  // @KEYS@" where the table goes. PAGE_OUT is left
// untouched when it already holds the same bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "platform/core/Keys.h"

namespace {

constexpr char kMark[] = "  // @KEYS@\n";
constexpr std::size_t kMostPageBytes = 1 << 20;

std::string Hex(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

// KeyboardEvent.code → scan code for every key the page passes on; the keys that confirm as
// the swing does; the codes of the swing and of the settings (which F1 and the ⚙ button tap);
// the codes of each use the fingers and the pads press.
std::string Table() {
    std::string out = "  const KEYS = {\n";
    std::string line = "   ";
    for (const plat::KeyInfo& k : plat::kKeys) {
        std::istringstream names(k.page);
        for (std::string name; names >> name;) {
            std::string entry = " " + name + ": " + Hex(k.code) + ",";
            if (line.size() + entry.size() > 100) out += line + "\n", line = "   ";
            line += entry;
        }
    }
    out += line + "\n  };\n";
    std::string confirms;
    for (const plat::KeyInfo& k : plat::kKeys) {
        if (k.use != plat::KeyUse::Swing && k.use != plat::KeyUse::Confirm) continue;
        std::istringstream names(k.page);
        for (std::string name; names >> name;) confirms += (confirms.empty() ? "'" : ", '") + name + "'";
    }
    out += "  const CONFIRM_KEYS = [" + confirms + "];\n";
    out += "  const kSwing = " + Hex(plat::KeyCodeFor(plat::KeyUse::Swing)) +
           ", kSettings = " + Hex(plat::KeyCodeFor(plat::KeyUse::Settings)) + ";\n";
    // What the fingers and the pads press.
    using plat::KeyUse;
    const std::pair<const char*, KeyUse> uses[] = {
        {"swing", KeyUse::Swing}, {"leftSwing", KeyUse::LeftSwing}, {"rightSwing", KeyUse::RightSwing},
        {"up", KeyUse::Up}, {"down", KeyUse::Down}, {"left", KeyUse::Left}, {"right", KeyUse::Right},
        {"hidden", KeyUse::Hidden}, {"settings", KeyUse::Settings}};
    out += "  const USE = {";
    for (const auto& [name, use] : uses) out += std::string(" ") + name + ": " + Hex(plat::KeyCodeFor(use)) + ",";
    out += " };\n";
    return out;
}

bool Read(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out.size() <= kMostPageBytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorble-keys PAGE_IN PAGE_OUT\n");
        return 2;
    }
    std::string page;
    if (!Read(argv[1], page)) {
        std::fprintf(stderr, "zorble-keys: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::size_t at = page.find(kMark);
    if (at == std::string::npos || page.find(kMark, at + 1) != std::string::npos) {
        std::fprintf(stderr, "zorble-keys: %s: needs one line \"// @KEYS@\" for the key table\n", argv[1]);
        return 1;
    }
    page.replace(at, sizeof kMark - 1, Table());
    std::string old;
    if (Read(argv[2], old) && old == page) return 0;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "zorble-keys: %s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
