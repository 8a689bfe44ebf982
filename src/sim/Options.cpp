/*
 * Turns the command line into SimOptions and a key script into KeyActions, stopping at the first
 * unusable item with a one-line message in error. ParseArgs reads the options one by one and only
 * then checks which of them go together, ending with OnlineFits, so their order on the command
 * line does not matter. It stores only the script's path: the actions come from ParseScript, and
 * HasStoppingPoint and EndsByItself give their full answer only once those are in the options.
 */
#include "sim/Options.h"

#include <cctype>
#include <climits>
#include <charconv>
#include <cstring>
#include <sstream>

#include "online/RoomCode.h"
#include "platform/core/ScriptKeys.h"

namespace {

// toupper is undefined for negative values other than EOF, hence the step through unsigned char.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Passes are counted in a signed 32-bit number.
constexpr long long kLastPass = INT_MAX;

// Succeeds only when the whole text is one number that fits T: "12x", " 5", "+5" and the empty
// text all fail. For an unsigned T a minus sign fails too, which gives --seed and --clock-start
// their range without a further test.
template <typename T>
bool ParseNumber(const std::string& text, T& out, int base = 10) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first == last) return false;
    auto [ptr, ec] = std::from_chars(first, last, out, base);
    return ec == std::errc() && ptr == last;
}

// The set sorts the passes and merges repeats, so "5,3,5" gives 3 and 5. An empty item, as in
// "5,,7", is refused because ParseNumber takes no empty text. A second --shot adds to the passes
// of the first.
bool ParsePassList(const std::string& text, std::set<long long>& out) {
    std::stringstream ss(text);
    for (std::string item; std::getline(ss, item, ',');) {
        long long pass;
        if (!ParseNumber(item, pass) || pass < 1 || pass > kLastPass) return false;
        out.insert(pass);
    }
    return !out.empty();
}

}  // namespace

int ScanCodeOf(const std::string& name) { return plat::detail::ScriptKeyCode(name); }

// Each line holds a pass and then one or more actions: "120 +Z -Z" gives two actions at pass 120,
// down and then up. Lines need not be in pass order; actions are appended as they are read. On
// failure, out keeps those read before the bad word.
bool ParseScript(const std::string& text, std::vector<KeyAction>& out, std::string& error) {
    std::stringstream lines(text);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        // Cut off before the words are split, so a line with nothing but a comment counts as
        // blank. It still counts in lineNo, which keeps the messages in step with the file.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        std::string passWord;
        if (!(words >> passWord)) continue;  // blank
        long long pass;
        if (!ParseNumber(passWord, pass) || pass < 1 || pass > kLastPass) {
            error = "script line " + std::to_string(lineNo) + ": bad pass '" + passWord + "'";
            return false;
        }
        int actions = 0;
        // The count goes up in the loop header so that the continue after a close is counted too;
        // otherwise a line with only a close would be refused as having no action.
        for (std::string word; words >> word; ++actions) {
            KeyAction a;
            // The range check above keeps pass within an int, so the cast loses nothing.
            a.pass = static_cast<int>(pass);
            if (Upper(word) == "CLOSE") {
                // Pushed with scanCode still at its default of -1, the mark EndsByItself looks
                // for.
                out.push_back(a);
                continue;
            }
            // The length test comes first so that a key name follows the sign. The scan code is
            // stored within the condition, and a negative one must be refused here: let through,
            // an unknown key would read as a close.
            if (word.size() < 2 || (word[0] != '+' && word[0] != '-') ||
                (a.scanCode = ScanCodeOf(word.substr(1))) < 0) {
                error = "script line " + std::to_string(lineNo) + ": bad action '" + word + "'";
                return false;
            }
            a.down = word[0] == '+';
            out.push_back(a);
        }
        if (actions == 0) {
            error = "script line " + std::to_string(lineNo) + ": no action";
            return false;
        }
    }
    return true;
}


// An online side plays a match from its start, in real time, one line per final pass.
static bool OnlineFits(const SimOptions& o, std::string& error) {
    const bool online = !o.onlineUrl.empty();
    if (!online) {
        // A side of 0 means --side was not given. The comma operator sets error first and then
        // returns false; the checks in ParseArgs use the same form.
        if (!o.room.empty() || o.side != 0 || !o.linkFaults.empty())
            return error = "--room, --side and --link go with --online", false;
        return true;
    }
    if (o.room.empty() || o.side == 0) return error = "--online needs --room CODE and --side 1|2", false;
    // Unset passes is -1, so even --passes 0 counts as given and is refused. A script, a seed and
    // --record stay allowed.
    if (!o.replayPath.empty() || o.syncTest > 0 || o.traceDraws || !o.shots.empty() || o.shotEvery > 0 ||
        o.passes >= 0 || o.settingsScreen || !o.recordsDir.empty())
        return error = "--online plays one match to its end: not with --replay, --sync-test, --trace-draws, "
                       "--shot, --shot-every, --passes, --settings-screen or --records",
               false;
    return true;
}

bool ParseArgs(int argc, char** argv, SimOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it again as an option. Its own message survives only where the caller returns false
        // directly, as for --data; elsewhere the caller's message replaces it.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--trace-draws") {
            o.traceDraws = true;
        } else if (arg == "--no-pixels") {
            o.noPixels = true;
        } else if (arg == "--settings-screen") {
            o.settingsScreen = true;
        } else if (arg == "--lang") {
            if (!value(v) || (v != "ja" && v != "en")) return error = "--lang takes ja or en", false;
            o.english = v == "en";
        } else if (arg == "--data") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--records") {
            if (!value(o.recordsDir) || o.recordsDir.empty()) return error = "--records takes a folder", false;
        } else if (arg == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return error = "--seed takes 0..4294967295", false;
            // Noted apart from the value, because a seed given as 1 cannot be told from the
            // default. The --replay check below relies on it.
            o.runGiven = true;
        } else if (arg == "--fps") {
            if (!value(v) || !ParseNumber(v, o.fps) || o.fps < 1)
                return error = "--fps takes a positive integer", false;
            o.runGiven = true;
        } else if (arg == "--clock-start") {
            if (!value(v) || !ParseNumber(v, o.clockStart))
                return error = "--clock-start takes 0..4294967295", false;
            o.runGiven = true;
        } else if (arg == "--passes") {
            if (!value(v) || !ParseNumber(v, o.passes) || o.passes < 0 || o.passes > kLastPass)
                return error = "--passes takes 0..2147483647", false;
        } else if (arg == "--script") {
            if (!value(o.scriptPath)) return false;
        } else if (arg == "--trace") {
            if (!value(o.tracePath)) return false;
        } else if (arg == "--shot") {
            if (!value(v) || !ParsePassList(v, o.shots))
                return error = "--shot takes PASS[,PASS...], each 1..2147483647", false;
        } else if (arg == "--shot-every") {
            if (!value(v) || !ParseNumber(v, o.shotEvery) || o.shotEvery < 1 || o.shotEvery > kLastPass)
                return error = "--shot-every takes 1..2147483647", false;
        } else if (arg == "--shot-dir") {
            // An empty name would put the frames in the file system's root.
            if (!value(o.shotDir)) return false;
            if (o.shotDir.empty()) return error = "--shot-dir takes a folder name, not an empty one", false;
        } else if (arg == "--sync-test") {
            if (!value(v) || !ParseNumber(v, o.syncTest) || o.syncTest < 1 || o.syncTest > kMostSyncTest)
                return error = "--sync-test takes 1..8", false;
        } else if (arg == "--record") {
            if (!value(o.recordPath) || o.recordPath.empty()) return error = "--record takes a file name", false;
        } else if (arg == "--replay") {
            if (!value(o.replayPath) || o.replayPath.empty()) return error = "--replay takes a file name", false;
        } else if (arg == "--online") {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            if (!value(o.onlineUrl) || o.onlineUrl.rfind("ws://", 0) != 0)
                return error = "--online takes the relay's address, ws://HOST:PORT/", false;
        } else if (arg == "--room") {
            // What RoomCode returns replaces the typed text, and an empty result means the code
            // was refused.
            if (!value(o.room) || (o.room = online::RoomCode(o.room)).empty()) return error = "--room takes six letters A-Z", false;
        } else if (arg == "--side") {
            if (!value(v) || (v != "1" && v != "2")) return error = "--side takes 1 or 2", false;
            o.side = v[0] - '0';
        } else if (arg == "--link") {
            if (!value(o.linkFaults)) return false;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once: later options are not read and the combinations below are not
            // checked. A bad option before it has already failed.
            o.help = true;
            return true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (o.noPixels && (!o.shots.empty() || o.shotEvery > 0))
        return error = "--no-pixels leaves no frame to save", false;
    // The settings screen and how-to-play are not part of the saved game state, nor are the
    // records scenes, which keep files.
    if (o.syncTest > 0 && o.settingsScreen)
        return error = "--sync-test plays passes again without the settings screen: leave out --settings-screen", false;
    if (o.syncTest > 0 && !o.recordsDir.empty())
        return error = "--sync-test plays passes again without the records scenes: leave out --records", false;
    if (!o.replayPath.empty() && (o.runGiven || !o.scriptPath.empty()))
        return error = "--replay takes the seed, the clock, the display rate and the keys from its file: "
                       "not with --seed, --fps, --clock-start or --script",
               false;
    if (!o.replayPath.empty() && !o.recordPath.empty()) return error = "--record and --replay do not go together", false;
    if (o.syncTest > 0 && (!o.recordPath.empty() || !o.replayPath.empty()))
        return error = "--sync-test plays passes again, which a replay would keep twice: not with --record or --replay",
               false;
    return OnlineFits(o, error);
}

// A replay ends where its recording did.
bool HasStoppingPoint(const SimOptions& o) {
    // One script action of whatever kind is enough here, even a plain key press, while
    // EndsByItself needs a close among them.
    return !o.onlineUrl.empty() || o.passes >= 0 || !o.actions.empty() || !o.replayPath.empty();
}

bool EndsByItself(const SimOptions& o) {
    if (o.passes >= 0 || !o.replayPath.empty()) return true;
    for (const KeyAction& a : o.actions)
        if (a.scanCode < 0) return true;
    // Keys alone do not count, since whether they bring the run to an end is up to the game.
    return false;
}
