// Sound loads without a device: playable files give handles, anything else -1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/Audio.h"
#include "platform/core/SoundCheck.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The other tests patch this by position, so the layout must not shift: the "fmt " name is at byte
// 12, its size at 16 to 19, its 16-byte body at 20, and "data" at 36 with a size of 0.
Bytes Wav() {
    Bytes b = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
               1,   0,   1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
               'd', 'a', 't', 'a', 0, 0, 0, 0};
    return b;
}

TEST(SoundCheck, WavNeedsRiffWaveAndAFormatChunk) {
    EXPECT_TRUE(plat::detail::LooksLikeWav(Wav()));
    Bytes listFirst = Wav();
    const unsigned char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Goes in between "WAVE" and "fmt ". The chunk takes 8 + 3 + 1 = 12 bytes, so a scan that
    // forgot the padding byte would look for the next name one byte early.
    listFirst.insert(listFirst.begin() + 12, list, list + sizeof list);  // odd size, padded
    EXPECT_TRUE(plat::detail::LooksLikeWav(listFirst));
    Bytes noFmt = Wav();
    noFmt[12] = 'x';
    EXPECT_FALSE(plat::detail::LooksLikeWav(noFmt));
    Bytes cut = Wav();
    // Leaves 4 of the 16 bytes that the format chunk claims.
    cut.resize(24);
    EXPECT_FALSE(plat::detail::LooksLikeWav(cut));
    Bytes huge = Wav();
    huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;  // a chunk size far past the end
    // With the name changed, the scan has to step over the chunk. In 32 bits 0xFFFFFFFF + 8 wraps
    // to 7, which must not lead back into the buffer.
    huge[12] = 'j';
    EXPECT_FALSE(plat::detail::LooksLikeWav(huge));
    EXPECT_FALSE(plat::detail::LooksLikeWav(Bytes{}));
}

TEST(SoundCheck, Mp3NeedsAFrameAfterAnyTag) {
    Bytes frame = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
    EXPECT_TRUE(plat::detail::LooksLikeMp3(frame));
    // A 2-byte tag body, then the frame.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 2, 0, 0, 0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
    EXPECT_TRUE(plat::detail::LooksLikeMp3(tagged));
    // The 10-byte tag header and its 2-byte body, with no frame behind them.
    Bytes tagOnly(tagged.begin(), tagged.begin() + 12);
    EXPECT_FALSE(plat::detail::LooksLikeMp3(tagOnly));
    EXPECT_FALSE(plat::detail::LooksLikeMp3(Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_FALSE(plat::detail::LooksLikeMp3(Bytes{0xFF, 0xFB, 0xF0, 0x64}));  // bad bit rate
}

TEST(OffscreenSound, LoadsGiveHandlesOnlyForPlayableFiles) {
    // The process id keeps runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("zorble-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const Bytes& b) {
        std::string path = (dir / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        return path;
    };
    std::string wav = write("a.wav", Wav());
    std::string mp3 = write("b.mp3", Bytes{0xFF, 0xFB, 0x90, 0x64, 0, 0});
    std::string bad = write("c.wav", Bytes{'n', 'o', 'p', 'e'});
    plat::Handle a = plat::LoadSound(wav.c_str(), 3);
    plat::Handle b = plat::LoadMusic(mp3.c_str());
    EXPECT_NE(a, plat::kNoHandle);
    EXPECT_NE(b, plat::kNoHandle);
    // Sounds and music must not share a handle value.
    EXPECT_NE(a, b);
    EXPECT_EQ(plat::LoadSound(bad.c_str(), 3), plat::kNoHandle);
    EXPECT_EQ(plat::LoadSound((dir / "missing.wav").string().c_str(), 3), plat::kNoHandle);
    EXPECT_EQ(plat::PlaySound(a, plat::Play::Once), 0);
    // Playing or stopping what failed to load reports -1 and does no more harm, so a missing sound
    // does not end the game.
    EXPECT_EQ(plat::PlaySound(plat::kNoHandle, plat::Play::Loop), -1);
    EXPECT_EQ(plat::StopSound(plat::kNoHandle), -1);
    std::filesystem::remove_all(dir);
}

}  // namespace
