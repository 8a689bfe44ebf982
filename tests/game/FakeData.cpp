/*
 * Builds a temporary tree of plain PNG files, loads the game's pictures from it and drives the
 * off-screen keyboard. A function-local static owns the tree, so the first call to FakeDataDir
 * writes it and the destructor deletes it. Loading makes that folder the working directory for a
 * while, then restores the earlier one.
 */
#include "FakeData.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "TestPng.h"
#include "platform/Window.h"
#include "platform/offscreen/Offscreen.h"
#include "base/Assets.h"
#include "base/Input.h"

namespace {

void WritePng(const std::filesystem::path& path, int w, int h) {
    WriteBytes(path.string(), SolidPng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)));
}

struct Folder {
    std::string dir;
    Folder() {
        char tmpl[] = "/tmp/zorble-fake-data-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template must be a writable array.
        dir = mkdtemp(tmpl);
        const std::filesystem::path images = std::filesystem::path(dir) / "data" / "Image";
        std::filesystem::create_directories(images);
        for (int i = 0; i < IMG_COUNT; ++i) WritePng(images / ImageFileName(Img(i)), 16, 16);
        struct { Strip id; int w, h; } strips[] = {
            {STRIP_bom_ani, 800, 600}, {STRIP_player, 639, 405}, {STRIP_player_renda, 639, 405},
            {STRIP_player_2, 639, 405}, {STRIP_player_renda_2, 639, 405}};
        // Cells add to the height: two cells of 639 × 405 would need a 639 × 810 picture.
        for (auto s : strips) WritePng(images / StripFileName(s.id), s.w, s.h * StripCells(s.id));
    }
    ~Folder() {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

const std::string& FakeDataDir() {
    static Folder folder;
    return folder.dir;
}

void LoadFakeAssets() {
    // Pictures are loaded into the kit's off-screen target, which must exist first.
    static const int kit = plat::InitKit();
    (void)kit;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(FakeDataDir());
    plat::InitKit();  // images load into the kit's drawing target, as in the game
    LoadImagesAndFonts();
    std::filesystem::current_path(here);
}

void Keys(const std::vector<int>& down) {
    // Keys from an earlier call are released first, so the list replaces the old state instead of
    // adding to it.
    for (int k = 0; k < 256; ++k) plat::offscreen::SetKey(k, false);
    for (int k : down) plat::offscreen::SetKey(k, true);
    SampleKeys();
}
