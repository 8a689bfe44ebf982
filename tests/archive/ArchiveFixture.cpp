/*
 * Makes the test data, scratch folders and archives for the archive tests. Equal arguments to
 * Text, Sample and Pack are meant to give equal bytes, so tests can build the expected content
 * again. PackTo joins Pack, which runs the archive writer in memory, to WriteFile; a test that
 * wants to damage an archive calls the two separately and edits the bytes in between.
 */
#include "ArchiveFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace fixture {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Sample(std::size_t size, std::uint32_t seed, bool noisy) {
    static const char* const kWords[] = {"zorble ", "log ", "missile ", "cliff ", "slash ",
                                         "combo ", "\x00\x00\x00\x00", "\xff\xfe"};
    Bytes b;
    b.reserve(size);
    // The shifts below would keep a state of zero at zero for good; the added 1 makes seed 0 start
    // from 1.
    std::uint32_t x = seed * 2654435761u + 1;
    while (b.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        if (noisy) {
            b.push_back(static_cast<std::uint8_t>(x));
        } else {
            const char* w = kWords[x % 8];
            // Word 6 consists of zero bytes, where length() would stop at once and give 0, so its
            // size is given by hand.
            std::size_t n = (x % 8 == 6) ? 4 : (x % 8 == 7) ? 2 : std::char_traits<char>::length(w);
            // The last word is cut short where needed, so the result has exactly the size asked
            // for.
            for (std::size_t i = 0; i < n && b.size() < size; ++i) b.push_back(static_cast<std::uint8_t>(w[i]));
        }
    }
    return b;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/zorble-archive-test-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so tmpl has to be a writable array.
    char* p = ::mkdtemp(tmpl);
    EXPECT_NE(p, nullptr);
    path_ = p ? p : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Leaves this function only; the calling test records the failure and runs on.
    ASSERT_NE(f, nullptr) << path;
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

Bytes ReadFile(const std::string& path) {
    Bytes b;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return b;
}

arc::WriterOptions Options(int version, bool compress, const std::string& key) {
    arc::WriterOptions o;
    o.version = version;
    o.compress = compress;
    o.keyString = key;
    o.hasKey = !key.empty();
    return o;
}

Bytes Pack(const std::vector<arc::WriterFile>& files, const arc::WriterOptions& o) {
    Bytes out;
    EXPECT_EQ(arc::ArchiveWriter::Write(files, o, out), arc::ArchiveStatus::Ok);
    return out;
}

void PackTo(const std::string& path, const std::vector<arc::WriterFile>& files,
            const arc::WriterOptions& o) {
    WriteFile(path, Pack(files, o));
}

int Run(const std::string& command, std::string* out) {
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = ::pclose(p);
    if (out) *out = text;
    // -1 also covers a shell that was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fixture
