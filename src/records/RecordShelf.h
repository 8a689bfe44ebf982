// The records and replays as kept among the player's files: records.txt read once, written
// back whole after each change; each match's replay under replays/, the last fifty kept and
// every one an entry points at. Trouble is said on stderr, once, and the game plays on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/RecordBook.h"

class RecordShelf {
public:
    static constexpr const char* kFileName = "records.txt";
    static constexpr const char* kSetAside = "records.txt.bad";  // a file not ours, kept
    static constexpr std::size_t kMostFileBytes = 64 * 1024;
    static constexpr std::size_t kReplaysKept = 50;

    // The book, read from records.txt on first use (damaged lines said and skipped).
    RecordBook& Book();
    // The book as records.txt holds it now, with what another game running at the same time
    // has saved since it was read.
    RecordBook& FreshBook() {
        Reload();
        return book_;
    }
    // Writes the book back. A records.txt that was not ours is first kept as records.txt.bad;
    // one that could not be read at all (a folder, too large) is never written over.
    void Save();
    // Reads records.txt again, makes the change and saves: what another game running at the
    // same time has saved since is kept, not written over with this game's older copy.
    template <typename ChangeBook>
    void Change(ChangeBook change) {
        Reload();
        change(book_);
        Save();
    }
    // Keeps a match's replay as replays/DATE-TIME-MODE.zrp; its name, or empty when it could
    // not be kept.
    std::string KeepReplay(const std::vector<std::uint8_t>& bytes, const std::string& mode);
    // Removes the replays beyond the last fifty that no entry points at.
    void PruneReplays();

    // Today as records show it: YYYY-MM-DD.
    static std::string Today();

private:
    // quiet: the damaged lines were said at the first reading.
    void Load(bool quiet = false);
    void Reload();
    void Say(const std::string& what);

    bool loaded_ = false;
    bool refused_ = false;  // records.txt is there but unusable: never written over
    std::vector<std::uint8_t> foreign_;  // a file that is not ours, to keep aside first
    bool saidTrouble_ = false;
    RecordBook book_;
};

extern RecordShelf g_recordShelf;
