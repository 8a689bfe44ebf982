// Helpers for the archive tests: a scratch folder, files in it, and archives built by the
// writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s);
// Deterministic bytes: random-looking for `noisy`, otherwise words that compress well.
Bytes Sample(std::size_t size, std::uint32_t seed, bool noisy);

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const Bytes& data);  // makes the folders too
Bytes ReadFile(const std::string& path);

arc::WriterOptions Options(int version, bool compress, const std::string& key = "Quenbric");
Bytes Pack(const std::vector<arc::WriterFile>& files, const arc::WriterOptions& o);
void PackTo(const std::string& path, const std::vector<arc::WriterFile>& files,
            const arc::WriterOptions& o);

// Runs a shell command; returns its exit status and what it wrote to standard output.
int Run(const std::string& command, std::string* out = nullptr);

}  // namespace fixture
