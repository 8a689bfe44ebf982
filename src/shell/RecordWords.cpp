/*
 * Names the record tables and picks the one for a match from the global difficulty and creature
 * variant, so TableOfMatch must run before either changes.
 */
#include "shell/RecordWords.h"

#include "base/MatchState.h"
#include "base/Words.h"

const char* TableTitle(RecordTable table) {
    switch (table) {
        case RecordTable::Normal: return Say("ふつう", "Normal");
        case RecordTable::NormalZorbles: return Say("ふつう・ゾーブル", "Normal, zorbles");
        case RecordTable::Hard: return Say("むずかしい", "Hard");
        case RecordTable::HardZorbles: return Say("むずかしい・ゾーブル", "Hard, zorbles");
    }
    // Reached only by a value outside the four tables.
    return "";
}

RecordTable TableOfMatch() {
    const bool zorbles = CreatureVariant == Variant::Zorbles;
    if (Difficulty == Level::Hard) return zorbles ? RecordTable::HardZorbles : RecordTable::Hard;
    return zorbles ? RecordTable::NormalZorbles : RecordTable::Normal;
}
