#include "TextLiterals.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace {

// A source file larger than this is not one of ours.
constexpr long kMostFileBytes = 4L << 20;

}  // namespace

bool TextLiterals::Read(const std::string& file, std::string& error) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return error = file + ": cannot be read", false;
    std::string text;
    char buffer[1 << 14];
    bool tooLarge = false;
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        text.append(buffer, got);
        if (static_cast<long>(text.size()) > kMostFileBytes) {
            tooLarge = true;
            break;
        }
    }
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (tooLarge) return error = file + ": too large for a source file", false;
    if (failed) return error = file + ": cannot be read", false;
    Scan(text);
    return true;
}

// Comments are skipped, and character literals so that a quote inside one opens nothing;
// a quote after a letter or digit is a digit separator or a prefix's end, never a literal.
void TextLiterals::Scan(const std::string& text) {
    const std::size_t n = text.size();
    auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t i = 0; i < n;) {
        char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) return;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) return;
            i += 2;
        } else if (c == '"' || (c == '\'' && (i == 0 || !alnum(text[i - 1])))) {
            std::string literal;
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < n) ++i;
                literal += text[i];
            }
            ++i;
            if (c == '"') Add(literal);
        } else {
            ++i;
        }
    }
}

void TextLiterals::Add(const std::string& literal) {
    for (const char* p = literal.c_str(); std::uint32_t ch = plat::detail::NextChar(p);)
        if (ch >= 0x20 && ch != 0x7F && ch != 0xFFFD && std::find(chars_.begin(), chars_.end(), ch) == chars_.end())
            chars_.push_back(ch);
}
