// The records the game keeps: the ten best one-player scores of each table, with the
// player's name, and the last twenty two-player results; the name last entered. Kept as a
// short text, one entry a line, that a damaged line costs only itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one-player tables: difficulty, with or without the creature variant.
enum class RecordTable : int { Normal, NormalZorbles, Hard, HardZorbles };
constexpr int kRecordTables = 4;

struct SoloRecord {
    std::string name;
    std::uint32_t score = 0;
    std::string date;    // YYYY-MM-DD
    std::string replay;  // "replays/….zrp", or empty when none was kept
};

struct DuelResult {
    std::uint32_t right = 0;  // the right-hand player (ScoreP1)
    std::uint32_t left = 0;   // the left-hand player (ScoreP2)
    std::string date;
    std::string replay;
};

class RecordBook {
public:
    static constexpr std::size_t kRecordsKept = 10;
    static constexpr std::size_t kDuelsKept = 20;
    static constexpr std::size_t kShortestName = 3;
    static constexpr std::size_t kLongestName = 8;
    static constexpr const char* kNameMarks = "-.!?";  // besides A-Z and 0-9

    static bool IsNameCharacter(char c);
    static bool IsName(const std::string& name);
    static const char* TableKey(RecordTable table);  // "normal", "hard-zorbles", ...

    // Where a score would stand in its table (0 the best), or -1 when it would not enter.
    int PlaceFor(RecordTable table, std::uint32_t score) const;
    // Enters it below the equal scores already there; its place, or -1.
    int Enter(RecordTable table, const SoloRecord& record);
    // The newest first; the oldest beyond twenty goes.
    void AddDuel(const DuelResult& duel);

    const std::vector<SoloRecord>& Table(RecordTable table) const { return tables_[static_cast<int>(table)]; }
    const std::vector<DuelResult>& Duels() const { return duels_; }
    // Whether an entry points at this replay.
    bool Keeps(const std::string& replay) const;

    std::string lastName;  // offered again at the next name entry

    std::string Format() const;
    // False for a text that is not a records file of ours (another first line); otherwise
    // the good entries, with one line of why for each line skipped.
    static bool Parse(const std::string& text, RecordBook& out, std::vector<std::string>& skipped);

private:
    bool ParseLine(const std::vector<std::string>& words, std::string& why);

    std::vector<SoloRecord> tables_[kRecordTables];
    std::vector<DuelResult> duels_;
};
