/*
 * Holds the one-player tables and the two-player results in memory and turns them into text and
 * back. Parse cuts the text into lines and ParseLine puts the entries in through Enter and
 * AddDuel, so the sorting and the limits hold for a book read from text as well. Format writes the
 * entries in the order that lets this reading rebuild the same lists. Fields are split at spaces,
 * so a name, date or replay name must not contain one.
 */
#include "records/RecordBook.h"

#include <cstring>

#include "platform/core/UserFileName.h"

namespace {

constexpr const char* kFirstLine = "zorble-records 1";
constexpr const char* kNoReplay = "-";
constexpr const char* kTableKeys[kRecordTables] = {"normal", "normal-zorbles", "hard", "hard-zorbles"};

// Runs of spaces give no empty words: in "solo  hard" the second space is found at once, end
// equals at, and nothing is pushed.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool Score(const std::string& word, std::uint32_t& out) {
    // Ten digits are as many as 4294967295 has, and keep v far inside 64 bits, so one range test
    // after the loop is enough.
    if (word.empty() || word.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

// YYYY-MM-DD, month and day in range.
bool IsDate(const std::string& word) {
    if (word.size() != 10 || word[4] != '-' || word[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (word[i] < '0' || word[i] > '9') return false;
    const int month = (word[5] - '0') * 10 + (word[6] - '0');
    const int day = (word[8] - '0') * 10 + (word[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool Replay(const std::string& word, std::string& out) {
    // An entry without a replay holds an empty string. The text needs the dash for it, because
    // Words would drop an empty field and the word count would be wrong.
    if (word == kNoReplay) return out.clear(), true;
    if (word.rfind("replays/", 0) != 0 || !plat::detail::IsUserFileName(word)) return false;
    out = word;
    return true;
}

const std::string& Shown(const std::string& replay) {
    // Static, because the function returns a reference to it.
    static const std::string none = kNoReplay;
    return replay.empty() ? none : replay;
}

}  // namespace

bool RecordBook::IsNameCharacter(char c) {
    // strchr also finds the zero that ends its string, so '\0' has to be ruled out first or it
    // would pass as a mark.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr(kNameMarks, c));
}

bool RecordBook::IsName(const std::string& name) {
    if (name.size() < kShortestName || name.size() > kLongestName) return false;
    for (char c : name)
        if (!IsNameCharacter(c)) return false;
    return true;
}

const char* RecordBook::TableKey(RecordTable table) { return kTableKeys[static_cast<int>(table)]; }

// Relies on the table running from the highest score down, which Enter keeps. With 900, 700, 700,
// 500 a new 700 passes three entries and gets place 3, after its equals. In a full table with no
// lower score, place reaches 10 and the answer is -1.
int RecordBook::PlaceFor(RecordTable table, std::uint32_t score) const {
    if (score == 0) return -1;  // nothing to boast of
    const std::vector<SoloRecord>& t = Table(table);
    std::size_t place = 0;
    while (place < t.size() && t[place].score >= score) ++place;
    return place < kRecordsKept ? static_cast<int>(place) : -1;
}

int RecordBook::Enter(RecordTable table, const SoloRecord& record) {
    const int place = PlaceFor(table, record.score);
    if (place < 0) return -1;
    std::vector<SoloRecord>& t = tables_[static_cast<int>(table)];
    t.insert(t.begin() + place, record);
    // Only one entry came in, so dropping the last, which is the lowest, restores the limit.
    if (t.size() > kRecordsKept) t.pop_back();
    return place;
}

void RecordBook::AddDuel(const DuelResult& duel) {
    duels_.insert(duels_.begin(), duel);
    if (duels_.size() > kDuelsKept) duels_.pop_back();
}

// Compares whole names, so the caller must pass the folder too, as in "replays/...", and not the
// bare file name.
bool RecordBook::Keeps(const std::string& replay) const {
    // Entries without a replay hold an empty string and would match an empty argument.
    if (replay.empty()) return false;
    for (const std::vector<SoloRecord>& t : tables_)
        for (const SoloRecord& r : t)
            if (r.replay == replay) return true;
    for (const DuelResult& d : duels_)
        if (d.replay == replay) return true;
    return false;
}

std::string RecordBook::Format() const {
    std::string out = std::string(kFirstLine) + "\n";
    // ParseLine would refuse an empty or unfit name, so such a line is not written.
    if (IsName(lastName)) out += "name " + lastName + "\n";
    // Best first: Enter places equal scores below those already there, so reading in this order
    // keeps ties as they stood.
    for (int t = 0; t < kRecordTables; ++t)
        for (const SoloRecord& r : tables_[t])
            out += std::string("solo ") + kTableKeys[t] + " " + std::to_string(r.score) + " " + r.name + " " + r.date +
                   " " + Shown(r.replay) + "\n";
    // Oldest first, so that reading them back in order rebuilds the list.
    for (auto d = duels_.rbegin(); d != duels_.rend(); ++d)
        out += "duel " + std::to_string(d->right) + " " + std::to_string(d->left) + " " + d->date + " " +
               Shown(d->replay) + "\n";
    return out;
}

// The word count is tested before any word is indexed. A refused line leaves the book unchanged,
// since its fields are checked before lastName is set or an entry goes in.
bool RecordBook::ParseLine(const std::vector<std::string>& words, std::string& why) {
    if (words.size() == 2 && words[0] == "name") {
        if (!IsName(words[1])) return why = "not a name", false;
        lastName = words[1];
        return true;
    }
    if (words.size() == 6 && words[0] == "solo") {
        int table = 0;
        while (table < kRecordTables && words[1] != kTableKeys[table]) ++table;
        SoloRecord r;
        // The search ends at kRecordTables when no key matches, and that value must not reach the
        // cast to RecordTable below.
        if (table == kRecordTables) return why = "no such table", false;
        if (!Score(words[2], r.score)) return why = "not a score", false;
        if (!IsName(words[3])) return why = "not a name", false;
        if (!IsDate(words[4])) return why = "not a date", false;
        if (!Replay(words[5], r.replay)) return why = "not a replay's name", false;
        r.name = words[3];
        r.date = words[4];
        if (Enter(static_cast<RecordTable>(table), r) < 0) return why = "below the table's ten", false;
        return true;
    }
    if (words.size() == 5 && words[0] == "duel") {
        DuelResult d;
        if (!Score(words[1], d.right) || !Score(words[2], d.left)) return why = "not a score", false;
        if (!IsDate(words[3])) return why = "not a date", false;
        if (!Replay(words[4], d.replay)) return why = "not a replay's name", false;
        d.date = words[3];
        AddDuel(d);
        return true;
    }
    return why = "not an entry", false;
}

bool RecordBook::Parse(const std::string& text, RecordBook& out, std::vector<std::string>& skipped) {
    out = RecordBook();
    // No text at all counts as a book without entries, not as a foreign file.
    if (text.empty()) return true;
    std::size_t at = 0;
    int lineNo = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Blank lines are counted too, so the numbers in skipped match the lines of the text.
        ++lineNo;
        // Accepts CR LF line ends; with the '\r' left on, the first line would not match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1) {
            if (line != kFirstLine) return false;
            continue;
        }
        std::string why;
        if (line.empty() || out.ParseLine(Words(line), why)) continue;
        skipped.push_back("line " + std::to_string(lineNo) + ": " + why);
    }
    return true;
}
