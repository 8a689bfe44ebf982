// Runs a fuzz target over saved inputs (files or folders of them), without libFuzzer.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Supplied by whichever fuzz target is linked in, so the same main serves them all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Returns 1 only when the file cannot be opened. What the target finds wrong it reports by ending
// the process, so its return value is not looked at.
int RunFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    // An empty file still makes a run, with size 0.
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (::stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "replay: no such input %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (RunFile(argv[i]) != 0) return 1;
            ++count;
            continue;
        }
        DIR* d = ::opendir(argv[i]);
        if (!d) return 1;
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            // readdir also lists the folder itself and its parent, which are not inputs.
            if (name == "." || name == "..") continue;
            if (RunFile(std::string(argv[i]) + "/" + name) != 0) return 1;
            ++count;
        }
        ::closedir(d);
    }
    std::printf("replayed %d inputs\n", count);
    // Having run nothing counts as failure, so an empty folder or a missing argument cannot pass
    // for a good run.
    return count > 0 ? 0 : 1;
}
