// The player's kept files under one folder (the data folder, or zorble-sim's --records DIR):
// names confined to it, its folders never reached through a link, files replaced whole, reads
// bounded and of regular files only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::detail {

class UserFolder {
public:
    explicit UserFolder(std::string root) : root_(std::move(root)) {}

    bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& error) const;
    // A missing file: false with an empty error.
    bool Read(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& out,
              std::string& error) const;
    std::vector<std::string> List(const std::string& folder) const;
    bool Remove(const std::string& name) const;

private:
    // The folder holding name's last part, opened without following a link (made when
    // create); -1 with error set, or with it empty when the folder is simply not there.
    int OpenHolder(const std::string& name, bool create, std::string& leaf, std::string& error) const;

    std::string root_;
};

}  // namespace plat::detail
