/*
 * Writes a finite double as the shortest decimal text that reads back to the same value, for
 * Json::Double where the library lacks to_chars for doubles. It finds the fewest digits that
 * survive the round trip, lays them out both plainly and in scientific form, and returns the
 * shorter. Callers must keep infinities and NaN out.
 */
#include "sim/ShortestDouble.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostDigits = 17;  // always enough to read any double back

}  // namespace

std::string ShortestDouble(double v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    // The fewest significant digits that read back to v, correctly rounded.
    char sci[40];
    // For 0.1 the first try, "1e-01", already reads back, so the loop stops at one digit.
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    std::string text(sci);
    bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    std::size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exp;

    std::string plain;
    if (exponent >= n - 1) {
        // A whole number is written with all its digits, exact, like printf's %.0f.
        char whole[400];
        // 1500 has digits "15" and exponent 3, giving "1500". The largest double needs 309 digits,
        // which whole can hold.
        std::snprintf(whole, sizeof whole, "%.0f", negative ? -v : v);
        plain = whole;
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // A tie goes to the plain form, as with to_chars: 0.00012 and 1.2e-04 are both seven
    // characters, so the first is returned.
    const std::string& shortest = plain.size() <= scientific.size() ? plain : scientific;
    return negative ? "-" + shortest : shortest;
}
