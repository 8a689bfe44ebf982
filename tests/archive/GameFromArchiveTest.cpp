#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "ArchiveFixture.h"

namespace {

bool IsDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Sim(const std::string& dataDir, const char* script) {
    std::string out;
    std::string cmd = std::string("printf '") + script + "' | '" ZORBLE_SIM_PATH "' --data '" + dataDir +
                      "' --passes 400 --no-pixels --script - --trace - --trace-draws 2>/dev/null";
    EXPECT_EQ(fixture::Run(cmd, &out), 0);
    return out;
}

}  // namespace

// The built game run from a folder holding nothing but data.dat packed from the built data
// folder: every image and sound must load from the archive, so the run matches the one on
// the loose files draw for draw and sound for sound.
TEST(GameFromArchive, OnlyDataDatServesEveryAsset) {
    const std::string built = ZORBLE_BUILD_DATA_DIR;
    if (!IsDir(built + "/data")) GTEST_SKIP() << "no built game data";
    fixture::TempDir dir;
    ASSERT_EQ(fixture::Run("'" ZORBLE_PACK_PATH "' create '" + built + "/data' '" + dir.Path() + "/data.dat'"), 0);
    // Start a one-player match and play into it, so the match's assets are drawn too.
    const char* script = "60 +Z\\n61 -Z\\n120 +Z\\n121 -Z\\n180 +Z\\n181 -Z\\n300 +Z\\n330 -Z\\n";
    std::string loose = Sim(built, script);
    std::string packed = Sim(dir.Path(), script);
    ASSERT_FALSE(loose.empty());
    EXPECT_EQ(loose.find("null"), std::string::npos) << "an asset failed to load from the loose files";
    EXPECT_EQ(packed, loose);

    // And with another key string the archive is not ours: nothing loads.
    fixture::TempDir other;
    ASSERT_EQ(fixture::Run("'" ZORBLE_PACK_PATH "' create --key Other '" + built + "/data' '" + other.Path() +
                           "/data.dat'"), 0);
    EXPECT_NE(Sim(other.Path(), script).find("null"), std::string::npos);
}
