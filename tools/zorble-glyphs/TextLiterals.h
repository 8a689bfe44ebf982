// The characters the game's texts are written with, read from its source files: every
// character inside a string literal, so that any text a screen draws is baked for the
// browser without a list kept by hand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TextLiterals {
public:
    // Adds the characters of the file's string literals not yet in the list, in the order met.
    // False with a one-line reason when the file cannot be read or is not a small text.
    bool Read(const std::string& file, std::string& error);
    const std::vector<std::uint32_t>& Characters() const { return chars_; }

    // The same for source text already in memory.
    void Scan(const std::string& text);

private:
    void Add(const std::string& literal);

    std::vector<std::uint32_t> chars_;
};
