/*
 * Keeps one RecordBook in step with its file and looks after the replay files its entries point
 * at. The book is loaded on first use, and Save writes it back whole. Two states guard a file that
 * gave trouble: refused_ stops all saving, while foreign_ holds the bytes of a file that is not a
 * records file until Save has put them aside. Replay names begin with a time stamp, and both the
 * choice of a free name and the pruning depend on their sorted order.
 */
#include "records/RecordShelf.h"

#include <algorithm>
#include <cstdio>

#include "platform/Calendar.h"
#include "platform/Storage.h"

// Constructing it reads no file; that waits for the first use of the book.
RecordShelf g_recordShelf;

namespace {

constexpr const char* kReplayFolder = "replays";
constexpr const char* kReplayEnd = ".zrp";
constexpr int kMostSameName = 100;  // replays made within one second

// Gives "20240305-140709" with the time and "2024-03-05" without. The zero padding makes the order
// of the texts the order of the times.
std::string Stamp(const plat::CalendarTime& t, bool withTime) {
    char text[32];
    if (withTime)
        std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string RecordShelf::Today() { return Stamp(plat::LocalTimeNow(), false); }

void RecordShelf::Say(const std::string& what) {
    // One flag serves all the trouble told through here, so a later failure of another kind stays
    // silent too.
    if (saidTrouble_) return;
    std::fprintf(stderr, "zorble: %s\n", what.c_str());
    saidTrouble_ = true;
}

RecordBook& RecordShelf::Book() {
    if (!loaded_) Load();
    return book_;
}

void RecordShelf::Load(bool quiet) {
    // Set before the reading, so a failed one is not tried again at each call of Book.
    loaded_ = true;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!plat::ReadUserFile(kFileName, kMostFileBytes, bytes, error)) {
        if (error.empty()) return;  // no records yet
        refused_ = true;
        Say("cannot read the records (" + error + "); playing on, and saving none over them");
        return;
    }
    std::vector<std::string> skipped;
    // Parse empties book_ before it refuses a text, so play goes on with no entries while foreign_
    // keeps the bytes.
    if (!RecordBook::Parse(std::string(bytes.begin(), bytes.end()), book_, skipped)) {
        std::fprintf(stderr, "zorble: %s is not a records file of this game; it will be kept as %s\n", kFileName,
                     kSetAside);
        foreign_ = std::move(bytes);
        return;
    }
    if (!quiet)
        for (const std::string& line : skipped)
            std::fprintf(stderr, "zorble: %s %s (skipped)\n", kFileName, line.c_str());
}

// A file that could not be read stays refused; a file not ours is kept aside at the next save
// as before.
void RecordShelf::Reload() {
    if (!loaded_) return Load();  // the first reading says what it skips
    if (refused_ || !plat::UserFilesAvailable()) return;
    if (!foreign_.empty()) return;
    // Load returns before Parse when there is no file, so without this the old entries would
    // outlive a deleted records file.
    book_ = RecordBook{};
    Load(true);
}

void RecordShelf::Save() {
    // Makes sure the file has been read, since that reading is what sets refused_ and foreign_,
    // tested below.
    Book();
    if (refused_ || !plat::UserFilesAvailable()) return;
    std::string error;
    if (!foreign_.empty()) {
        // Must succeed before the records file is written over; if it fails, refused_ blocks this
        // save and the later ones.
        if (!plat::WriteUserFile(kSetAside, foreign_, error)) {
            refused_ = true;
            Say("cannot keep the old records aside (" + error + "); saving none over them");
            return;
        }
        foreign_.clear();
    }
    const std::string text = book_.Format();
    if (!plat::WriteUserFile(kFileName, std::vector<std::uint8_t>(text.begin(), text.end()), error))
        Say("cannot save the records (" + error + "); they last until the game ends");
}

std::string RecordShelf::KeepReplay(const std::vector<std::uint8_t>& bytes, const std::string& mode) {
    if (!plat::UserFilesAvailable()) return {};
    const std::vector<std::string> there = plat::ListUserFiles(kReplayFolder);
    const std::string stamp = Stamp(plat::LocalTimeNow(), true);
    // Replays made within the same second are counted after the time, so that the names
    // still sort in the order they were made: '-' comes before '_'.
    int n = 1;
    // Starts the count after the names that share the stamp: with two there, n is 3 and the name
    // gets "_03". The loop below moves on if that name is taken.
    for (const std::string& leaf : there)
        if (leaf.rfind(stamp, 0) == 0) ++n;
    for (; n <= kMostSameName; ++n) {
        char count[8] = "";
        if (n > 1) std::snprintf(count, sizeof count, "_%02d", n);
        const std::string leaf = stamp + count + "-" + mode + kReplayEnd;
        // Needs the listing in sorted order.
        if (std::binary_search(there.begin(), there.end(), leaf)) continue;
        const std::string name = std::string(kReplayFolder) + "/" + leaf;
        std::string error;
        if (plat::WriteUserFile(name, bytes, error)) return name;
        Say("cannot keep the replay (" + error + ")");
        return {};
    }
    return {};
}

void RecordShelf::PruneReplays() {
    std::vector<std::string> replays;
    for (const std::string& leaf : plat::ListUserFiles(kReplayFolder))
        if (EndsWith(leaf, kReplayEnd)) replays.push_back(leaf);
    // Also keeps the subtraction below from wrapping around, as both sizes are unsigned.
    if (replays.size() <= kReplaysKept) return;
    // Their names begin with the date and time: the oldest sort first.
    const std::size_t old = replays.size() - kReplaysKept;
    for (std::size_t i = 0; i < old; ++i) {
        const std::string name = std::string(kReplayFolder) + "/" + replays[i];
        // Old replays that an entry points at stay, so more than fifty can remain. With 53 files
        // only the first three are looked at.
        if (!Book().Keeps(name)) plat::RemoveUserFile(name);
    }
}
