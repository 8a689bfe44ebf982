// Sound in the window back end (SDL_mixer; SDL's dummy driver where there is no device):
// the playback buffers of one handle used in turn, and stop silencing every copy.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "platform/Audio.h"

namespace {

// Two seconds of quiet 16-bit mono PCM at 22050 Hz: long enough to still play while tested.
std::string WriteWav(const char* name) {
    // 44100 samples of two bytes each make 88200 bytes of data.
    const std::uint32_t rate = 22050, samples = rate * 2, dataSize = samples * 2;
    // The header takes 44 bytes; the zeros left after it are silence in signed 16-bit samples.
    std::vector<unsigned char> b(44 + dataSize, 0);
    // WAV numbers are stored low byte first, so they are written by shifting, whatever the host's
    // byte order: 22050 is 0x5622 and becomes 22 56 00 00 in hex.
    auto put32 = [&](int at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 255; };
    auto put16 = [&](int at, std::uint32_t v) { b[at] = v & 255; b[at + 1] = (v >> 8) & 255; };
    std::memcpy(&b[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 44 - 8 + 88200 =
    // 88236.
    put32(4, 36 + dataSize);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    // The format block is 16 bytes long: format 1 (PCM), one channel, the sample rate, 44100 bytes
    // a second, 2 bytes a frame and 16 bits a sample.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, dataSize);
    // The process id keeps test runs going on at the same time from overwriting each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("zorble-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

TEST(WindowSound, PlaysUseTheBuffersInTurnAndStopSilencesAll) {
    if (!StartKit()) GTEST_SKIP() << "no display";
    std::string wav = WriteWav("quiet.wav");
    plat::Handle a = plat::LoadSound(wav.c_str(), 3);
    plat::Handle b = plat::LoadSound(wav.c_str(), 3);
    ASSERT_NE(a, plat::kNoHandle);
    ASSERT_NE(b, plat::kNoHandle);
    // Mix_Playing(-1) counts the busy channels of the whole mixer, so the counts below hold only
    // if nothing is left playing from before.
    EXPECT_EQ(Mix_Playing(-1), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plat::PlaySound(a, plat::Play::Once), 0);
    EXPECT_EQ(Mix_Playing(-1), 3) << "three overlapping copies";
    // With all three buffers busy, the turn comes back to the first, so the count stays at 3
    // instead of reaching 4.
    plat::PlaySound(a, plat::Play::Once);
    EXPECT_EQ(Mix_Playing(-1), 3) << "a fourth play restarts the first buffer";
    plat::PlaySound(b, plat::Play::Once);
    EXPECT_EQ(Mix_Playing(-1), 4) << "the other handle has buffers of its own";
    // Stopping a must end its three copies and leave b's one, taking the count from 4 to 1.
    EXPECT_EQ(plat::StopSound(a), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    plat::StopSound(b);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(WindowSound, MusicLoopsAndStops) {
    if (!StartKit()) GTEST_SKIP() << "no display";
    plat::Handle music = plat::LoadMusic(WriteWav("music.wav").c_str());
    ASSERT_NE(music, plat::kNoHandle);
    EXPECT_EQ(plat::PlaySound(music, plat::Play::Loop), 0);
    // SDL_mixer plays music apart from the sound channels, so Mix_Playing would not show it.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(plat::StopSound(music), 0);
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST(WindowSound, UnreadableFilesGiveNoHandleAndPlayNothing) {
    if (!StartKit()) GTEST_SKIP() << "no display";
    EXPECT_EQ(plat::LoadSound("no/such.wav", 3), plat::kNoHandle);
    EXPECT_EQ(plat::LoadMusic("no/such.mp3"), plat::kNoHandle);
    std::string junk = WriteWav("junk.wav");
    // Ten bytes keep the RIFF tag, the size and the first two letters of WAVE: the file opens but
    // holds no format or samples, unlike the missing files above.
    std::filesystem::resize_file(junk, 10);
    EXPECT_EQ(plat::LoadSound(junk.c_str(), 3), plat::kNoHandle);
    EXPECT_EQ(plat::PlaySound(plat::kNoHandle, plat::Play::Once), -1);
    EXPECT_EQ(plat::StopSound(plat::kNoHandle), -1);
}

}  // namespace
