// The file create writes: a temporary made exclusively beside the output, renamed over it
// at the end, and only when the output is a regular file or absent. A link, a device or a
// folder in the output's place is left as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // removes the temporary unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Null when the temporary is open, else why not.
    const char* Begin(const std::string& path);
    bool WriteAll(const std::uint8_t* data, std::size_t size) { return WriteFd(fd_, data, size); }
    // Writes everything to a descriptor, through short writes and interruptions.
    static bool WriteFd(int fd, const std::uint8_t* data, std::size_t size);
    // Closes the temporary; false when the last writes failed.
    bool Close();
    // The temporary, to read it back between Close and Commit.
    const std::string& TempPath() const { return temp_; }
    // Renames the temporary over the output; null, or why not.
    const char* Commit();

private:
    const char* CheckTarget() const;

    std::string path_, temp_;
    int fd_ = -1;
};
