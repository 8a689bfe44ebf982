// Keys the "anything down" test ignores: Caps Lock, Kana and Kanji.
#pragma once

namespace plat::detail {

constexpr int kCapsLockCode = 0x3A;
constexpr int kKanaCode = 0x70;
constexpr int kKanjiCode = 0x94;

constexpr bool IgnoredByAnyInput(int directInputCode) {
    return directInputCode == kCapsLockCode || directInputCode == kKanaCode || directInputCode == kKanjiCode;
}

}  // namespace plat::detail
