/*
 * Builds the form in which names are compared: ASCII letters upper-cased, a byte sum and zero
 * padding, so that a lookup compares fixed bytes instead of folding case each time.
 */
#include "archive/NameKey.h"

#include "archive/CodePage.h"

namespace arc {

NameKey NameKey::Make(const std::string& name, std::uint32_t codePage) {
    NameKey k;
    std::string up = name;
    if (CodePage::IsUtf16(codePage)) {
        // Letters are whole 16-bit units.
        std::size_t lo = codePage == 1200 ? 0 : 1;
        for (std::size_t i = 0; i + 1 < up.size(); i += 2) {
            char& c = up[i + lo];
            if (up[i + (1 - lo)] == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
    } else {
        for (char& c : up) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
    }
    // Adding 4 before dividing leaves at least one zero byte: "abc" takes 1 unit, "abcd" takes 2.
    std::size_t units = (up.size() + 4) / 4;
    if (units > 0xFFFF) return k;
    std::uint32_t sum = 0;
    for (unsigned char c : up) sum += c;
    k.units = static_cast<std::uint16_t>(units);
    k.checksum = static_cast<std::uint16_t>(sum);
    k.padded = up;
    k.padded.resize(units * 4, '\0');
    k.valid = true;
    return k;
}

}  // namespace arc
