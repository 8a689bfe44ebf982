// zorble-sim and the game's loaders given hostile files and numbers, in an address space of
// 512 MB: scripts that are no scripts, passes out of range, outputs that cannot be written,
// pictures forged to ask for gigabytes. Each ends in a clear exit with one line, or runs on
// with the picture missing; none aborts, hangs or writes through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MenuKeys.h"
#include "SimRun.h"
#include "TestPng.h"
#include "base/Assets.h"
#include "replay/Crc32.h"
#include "replay/ReplayFile.h"
#include "replay/StreamReader.h"
#include "replay/StreamWriter.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// RecordedRun passes the same 0 when it makes its replays, so under the sanitizer the cases run as
// those recordings do and still check exits, messages and files.
constexpr std::size_t kAddressSpace = 0;  // the sanitizer's shadow memory alone is more
#else
// 512 shifted left by 20 is 536870912 bytes. A picture or replay whose claimed size were simply
// allocated would run into this limit.
constexpr std::size_t kAddressSpace = std::size_t{512} << 20;
#endif

// Reads the bytes as they are, with no newline translation. A file that cannot be opened gives an
// empty string, so a victim file that was deleted also fails its comparison with "keep me".
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A data folder holding these pictures; the run draws the title's first frame with its two
// pictures, title_back.png and title_start.png.
std::vector<std::string> Pictures(const fs::path& dir, const std::vector<std::pair<std::string, std::vector<unsigned char>>>& files) {
    // The pictures go two folders below dir, while --data is given dir itself.
    fs::create_directories(dir / "data" / "Image");
    for (const auto& [name, bytes] : files) WriteBytes((dir / "data" / "Image" / name).string(), bytes);
    // The trace goes to a real file here, unlike in Script and Replaying, because TitleDraws reads
    // it back after the run.
    return {"--data", dir.string(), "--passes", "2", "--trace-draws", "--trace", (dir / "trace").string()};
}

// What the title's first frame drew of its two pictures: a name, or null for a missing one.
std::string TitleDraws(const fs::path& dir) {
    std::istringstream lines(Text(dir / "trace"));
    std::string line;
    // The trace starts with a line for pass 0, so the third line read is pass 2, the last that
    // --passes 2 allows.
    for (int i = 0; i < 3; ++i) std::getline(lines, line);  // pass 0, 1, 2
    std::size_t at = line.find("[\"img\"");
    // The cut runs to the end of the line, so the expected strings end in "]}", which closes the
    // list of draws and the whole record. Without a picture draw the full line comes back, and the
    // failed comparison then shows it.
    return at == std::string::npos ? line : line.substr(at);
}

// The --trace pair must stay last: the empty-script case takes it off again with two pop_back
// calls. The temporary stream closes at the end of its statement, so the script is complete before
// any run opens it.
std::vector<std::string> Script(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / "keys") << text;
    return {"--script", (dir / "keys").string(), "--trace", "/dev/null"};
}

// A short run into a one-player match, recorded by zorble-sim: the replays below are made from it.
replay::Replay RecordedRun(const fs::path& dir) {
    // Written as a temporary so that the file is closed before the run on the next line reads it.
    std::ofstream(dir / "keys") << menu_keys::kOnePlayer;
    // The exit code is not looked at here. A recording that failed shows up when its file does not
    // decode below.
    RunSimArgs({"--script", (dir / "keys").string(), "--passes", "300", "--record", (dir / "good.zrp").string()}, 0);
    const std::string bytes = Text(dir / "good.zrp");
    replay::Replay r;
    std::string error;
    EXPECT_TRUE(replay::DecodeReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), r, error))
        << error;
    // Reached even when decoding failed, since gtest's ASSERT macros cannot be used in a function
    // that returns a value. The case then goes on with whatever r holds.
    return r;
}

// The file's own checksum made right again after a change.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> bytes) {
    // The checksum is the last four bytes and covers everything before them, so bytes must hold at
    // least four.
    const std::uint32_t crc = replay::Crc32(0, bytes.data(), bytes.size() - 4);
    // Lowest byte first: a checksum of 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

// The name r.zrp is relied on outside this function: the case over 16 MiB enlarges that file after
// this call has written it.
std::vector<std::string> Replaying(const fs::path& dir, const std::vector<std::uint8_t>& bytes) {
    WriteBytes((dir / "r.zrp").string(), bytes);
    return {"--replay", (dir / "r.zrp").string(), "--trace", "/dev/null", "--no-pixels"};
}

// The match's start (Z at pass 24) read as right Shift instead: the title stays, and the
// first checksum after it, at pass 60, disagrees.
std::vector<std::uint8_t> KeyChanged(replay::Replay r) {
    // The reader works on r.stream's own storage, so r.stream may be replaced only after the loop
    // has read the last event. Reader and writer start from the same clock value.
    replay::StreamReader in(r.stream.data(), r.stream.size(), r.start.clockStart);
    replay::StreamWriter out;
    out.Begin(r.stream.size() + 16, r.start.clockStart);
    using What = replay::StreamEvent::What;
    for (replay::StreamEvent e; in.Next(e);) {
        switch (e.what) {
            // Only a key event in pass 24 changes. The Check events are copied with their old
            // values, and those no longer fit the game that the changed key leads to.
            case What::Key: out.Key(e.pass, e.pass == 24 ? 0x36 : static_cast<int>(e.value)); break;
            case What::Clock: out.Clock(e.pass, e.value); break;
            case What::Any: out.Any(e.pass); break;
            case What::Hold: out.Hold(e.pass); break;
            case What::Check: out.Check(e.pass, e.value); break;
        }
    }
    r.stream = out.Bytes();
    // Encoding anew makes a well-formed file, so the run gets past loading and fails at the
    // checksum in pass 60 with exit code 1, not 2.
    return replay::EncodeReplay(r);
}

// One row of the table. setUp fills the case's own empty folder and returns the command line, and
// check, which may be null, looks at the folder after the run. In the rows below, exit code 2 goes
// with a refused argument or input, 1 with a run that failed on the way, and 0 with one that
// carried on.
struct Case {
    const char* what;
    std::function<std::vector<std::string>(const fs::path& dir)> setUp;  // the fixture; the arguments
    int exitCode;
    const char* message;  // in the one line on stderr; none when null
    std::function<void(const fs::path& dir)> check;
};

// The file an output option names, planted as a link to a file that must stay as it was.
Case PlantedOutput(const char* option, const char* message) {
    // Captures the option's pointer by value, which stays valid because the callers pass string
    // literals.
    return {option,
            [option](const fs::path& d) {
                std::ofstream(d / "victim") << "keep me";
                // The option names the link, not the victim. An output opened through the link
                // would empty or overwrite the victim, which the check would notice.
                fs::create_symlink(d / "victim", d / "out");
                return std::vector<std::string>{"--passes", "3", option, (d / "out").string()};
            },
            2, message, [](const fs::path& d) { EXPECT_EQ(Text(d / "victim"), "keep me"); }};
}

// Building the table touches no files, since all the setup sits in functions called when the test
// reaches their row. Among the script passes, 4294967297 is 2^32 + 1 and would become 1 if cut to
// 32 bits, while 2147483648 is one more than a 32-bit signed int can hold.
const Case kCases[] = {
    {"script is a folder", [](const fs::path& d) { return std::vector<std::string>{"--script", d.string()}; }, 2,
     "is not a regular file", nullptr},
    {"script is a device", [](const fs::path&) { return std::vector<std::string>{"--script", "/dev/zero"}; }, 2,
     "is not a regular file", nullptr},
    {"script is a FIFO no one writes",
     [](const fs::path& d) {
         // A plain open for reading would block here until a writer came, so the file's kind has
         // to be found out without waiting.
         mkfifo((d / "fifo").c_str(), 0600);
         return std::vector<std::string>{"--script", (d / "fifo").string()};
     },
     2, "is not a regular file", nullptr},
    {"script is missing", [](const fs::path& d) { return std::vector<std::string>{"--script", (d / "none").string()}; },
     2, "cannot read script", nullptr},
    {"script over 16 MiB",
     [](const fs::path& d) {
         auto args = Script(d, "3 +Z\n");
         // One byte over the limit: 16777217 bytes. The file starts with a valid line, so its size
         // is the only thing to refuse.
         fs::resize_file(d / "keys", (std::uintmax_t{16} << 20) + 1);
         return args;
     },
     2, "over 16 MiB", nullptr},
    {"pass wraps to 1", [](const fs::path& d) { return Script(d, "4294967297 close\n"); }, 2, "bad pass", nullptr},
    {"pass past a signed int", [](const fs::path& d) { return Script(d, "2147483648 +Z\n"); }, 2, "bad pass", nullptr},
    {"--passes past a signed int", [](const fs::path&) { return std::vector<std::string>{"--passes", "2147483648"}; },
     2, "--passes", nullptr},
    {"--shot of pass 0", [](const fs::path&) { return std::vector<std::string>{"--shot", "0"}; }, 2, "--shot", nullptr},
    {"trace on a full disk",
     [](const fs::path&) { return std::vector<std::string>{"--passes", "3", "--trace", "/dev/full"}; }, 1,
     "cannot write trace /dev/full", nullptr},
    {"trace is a FIFO no one reads",
     [](const fs::path& d) {
         // The opposite direction: a plain open for writing blocks until someone reads.
         mkfifo((d / "fifo").c_str(), 0600);
         return std::vector<std::string>{"--passes", "3", "--trace", (d / "fifo").string()};
     },
     2, "cannot write trace", nullptr},
    PlantedOutput("--trace", "cannot write trace"),
    PlantedOutput("--record", "cannot write replay"),
    {"shot folder under a file",
     [](const fs::path& d) {
         // A regular file stands where a parent folder is needed, so creating the shot folder
         // fails for every user, root included, which a permission bit would not ensure.
         std::ofstream(d / "file") << "x";
         return std::vector<std::string>{"--passes", "2", "--shot", "1", "--shot-dir", (d / "file" / "shots").string()};
     },
     1, "cannot write", nullptr},
    {"shot folder named by an empty word",
     [](const fs::path&) { return std::vector<std::string>{"--passes", "1", "--shot", "1", "--shot-dir", ""}; }, 2,
     "--shot-dir takes a folder name", [](const fs::path&) { EXPECT_FALSE(fs::exists("/pass-000001.png")); }},
    {"no stopping point: no --passes, no key", [](const fs::path&) { return std::vector<std::string>{}; }, 2,
     "nothing would end the run", nullptr},
    {"no stopping point: an empty script",
     [](const fs::path& d) {
         auto args = Script(d, "# nothing\n");
         // The last element is "/dev/null" and the one before it "--trace", hence two pops.
         args.pop_back();  // the trace: none
         args.pop_back();
         return args;
     },
     2, "nothing would end the run", nullptr},
    {"records folder named by an empty word",
     [](const fs::path&) { return std::vector<std::string>{"--passes", "1", "--records", ""}; }, 2,
     "--records takes a folder", nullptr},
    {"records folder planted as a link, a two-player match to its result",
     [](const fs::path& d) {
         fs::create_directory(d / "elsewhere");
         fs::create_symlink(d / "elsewhere", d / "kept");
         auto args = Script(d, menu_keys::kTwoPlayers);
         // The 60-second match takes 3600 passes at 60 a second, which leaves 400 for the menus
         // and the result.
         for (const char* a : {"--passes", "4000", "--records"}) args.push_back(a);
         args.push_back((d / "kept").string());
         return args;
     },
     0, "is a symbolic link, and the game's files are never kept through one",
     [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "elsewhere")); }},
    {"shot name planted as a link",
     [](const fs::path& d) {
         std::ofstream(d / "victim") << "keep me";
         fs::create_directory(d / "shots");
         // The link has the very name that the shot of pass 1 will get.
         fs::create_symlink(d / "victim", d / "shots" / "pass-000001.png");
         return std::vector<std::string>{"--passes", "1", "--shot", "1", "--shot-dir", (d / "shots").string()};
     },
     0, nullptr,
     [](const fs::path& d) {
         EXPECT_EQ(Text(d / "victim"), "keep me");
         // symlink_status looks at the link itself. With a call that follows links, a link left in
         // place would pass as the regular file it points to.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "shots" / "pass-000001.png")));
     }},
    {"replay with a key changed", [](const fs::path& d) { return Replaying(d, KeyChanged(RecordedRun(d))); }, 1,
     "at pass 60:", nullptr},
    {"replay with a byte flipped",
     [](const fs::path& d) {
         std::vector<std::uint8_t> bytes = replay::EncodeReplay(RecordedRun(d));
         // Flips a single bit and leaves the stored checksum alone, so the two no longer agree.
         bytes[bytes.size() / 2] ^= 0x10;
         return Replaying(d, bytes);
     },
     2, "damaged", nullptr},
    {"replay cut short",
     [](const fs::path& d) {
         std::vector<std::uint8_t> bytes = replay::EncodeReplay(RecordedRun(d));
         // Nine bytes take away the four of the checksum and the last five before it.
         bytes.resize(bytes.size() - 9);
         return Replaying(d, bytes);
     },
     2, "truncated", nullptr},
    {"replay of another format version",
     [](const fs::path& d) {
         std::vector<std::uint8_t> bytes = replay::EncodeReplay(RecordedRun(d));
         bytes[4] = 2;
         // Resealed, so that the refusal comes from the version and not from a checksum that no
         // longer fits.
         return Replaying(d, Resealed(bytes));
     },
     2, "format version 2", nullptr},
    {"replay made on other data",
     [](const fs::path& d) {
         replay::Replay r = RecordedRun(d);
         // Flipping a bit gives a value that is sure to differ from the recorded one.
         r.dataChecksum ^= 1;
         return Replaying(d, replay::EncodeReplay(r));
     },
     2, "other game data", nullptr},
    {"replay made by another version of the game",
     [](const fs::path& d) {
         replay::Replay r = RecordedRun(d);
         r.gameVersion = "0.0.1";
         return Replaying(d, replay::EncodeReplay(r));
     },
     2, "made by version 0.0.1", nullptr},
    {"replay claiming 4 GiB of inputs",
     [](const fs::path& d) {
         const replay::Replay r = RecordedRun(d);
         std::vector<std::uint8_t> bytes = replay::EncodeReplay(r);
         // The file ends with a four-byte length, the stream and the four-byte checksum. With 1100
         // bytes and a stream of 1000, the length starts at 1100 - 4 - 1000 - 4 = 92.
         const std::size_t length = bytes.size() - 4 - r.stream.size() - 4;
         // Four 0xFF bytes read as 4294967295 in either byte order.
         for (int i = 0; i < 4; ++i) bytes[length + i] = 0xFF;
         return Replaying(d, Resealed(bytes));
     },
     2, "damaged (a stream of 4294967295 bytes)", nullptr},
    {"replay claiming 4294967295 passes",
     [](const fs::path& d) {
         replay::Replay r = RecordedRun(d);
         r.passes = 0xFFFFFFFF;
         return Replaying(d, replay::EncodeReplay(r));
     },
     2, "4294967295 passes", nullptr},
    {"replay over 16 MiB",
     [](const fs::path& d) {
         auto args = Replaying(d, replay::EncodeReplay(RecordedRun(d)));
         // Must follow Replaying, which writes the file. The added bytes are zeros.
         fs::resize_file(d / "r.zrp", std::uintmax_t{17} << 20);
         return args;
     },
     2, "over 16 MiB", nullptr},
    {"replay empty", [](const fs::path& d) { return Replaying(d, {}); }, 2, "empty", nullptr},
    {"replay is a folder", [](const fs::path& d) { return std::vector<std::string>{"--replay", d.string()}; }, 2,
     "is not a regular file", nullptr},
    {"replay with a seed of its own",
     [](const fs::path& d) {
         auto args = Replaying(d, replay::EncodeReplay(RecordedRun(d)));
         args.insert(args.end(), {"--seed", "3"});
         return args;
     },
     2, "not with --seed", nullptr},
    {"header claims 16384 × 16384",
     [](const fs::path& d) { return Pictures(d, {{"title_back.png", ClaimingPng(16384, 16384)}}); }, 0, nullptr,
     [](const fs::path& d) { EXPECT_EQ(TitleDraws(d), R"(["img",null,0,0,0],["img",null,0,376,0]]})"); }},
    {"one picture wide, one tall",
     [](const fs::path& d) {
         // Each picture has only 8192 pixels, so it is the length of one side that rules it out,
         // not the area.
         return Pictures(d, {{"title_back.png", SolidPng(8192, 1)}, {"title_start.png", SolidPng(1, 8192)}});
     },
     0, nullptr,
     [](const fs::path& d) { EXPECT_EQ(TitleDraws(d), R"(["img",null,0,0,0],["img",null,0,376,0]]})"); }},
    {"at the size cap and just over",
     [](const fs::path& d) {
         // A width of 4096 is still drawn, while 4097 is refused even at a height of 1.
         return Pictures(d, {{"title_back.png", SolidPng(4096, 1024)}, {"title_start.png", SolidPng(4097, 1)}});
     },
     0, nullptr,
     [](const fs::path& d) {
         EXPECT_EQ(TitleDraws(d), R"(["img","title_back.png",0,0,0],["img",null,0,376,0]]})");
     }},
    {"every picture a 30 MB file",
     [](const fs::path& d) {
         std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
         // The header claims a size that the case above shows to be accepted, so the dimensions
         // alone do not rule these pictures out.
         for (int i = 0; i < IMG_COUNT; ++i) files.push_back({ImageFileName(Img(i)), ClaimingPng(4096, 1024)});
         for (int i = 0; i < STRIP_COUNT; ++i) files.push_back({StripFileName(Strip(i)), ClaimingPng(4096, 1024)});
         auto args = Pictures(d, files);
         // Enlarged only after Pictures has written them. Seventeen such files come to 510 MiB and
         // eighteen to 540, so keeping that many in memory at once would pass the 512 MiB limit.
         for (const auto& f : files) fs::resize_file(d / "data" / "Image" / f.first, std::uintmax_t{30} << 20);
         return args;
     },
     0, nullptr,
     [](const fs::path& d) { EXPECT_EQ(TitleDraws(d), R"(["img",null,0,0,0],["img",null,0,376,0]]})"); }},
};

}  // namespace

// Runs each row in a numbered folder of its own, so no case finds another's links or files.
// Failures are EXPECTs, so one bad row does not stop the rest, and SCOPED_TRACE names the row.
TEST(HostileFiles, ClearExitOrMissingPictureWithinBoundedMemory) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/zorble-hostile-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = root / std::to_string(n++);
        fs::create_directories(dir);
        // setUp runs first and may itself start zorble-sim to record a replay. The memory limit is
        // given only for the run under test.
        SimRun run = RunSimArgs(c.setUp(dir), kAddressSpace);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.message) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            // The first newline must also be the last character. Empty output would pass this
            // line, as npos equals 0 - 1 in size_t, so the search for the message above is what
            // rules it out.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        if (c.check) c.check(dir);
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up does not fail the test. Links are
    // removed without being followed.
    fs::remove_all(root, ec);
}
