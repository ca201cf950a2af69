// A small file system of its own (tmpfs) for the full-disk cases of the
// writers. Mounting needs root on a system that allows it: where it is
// refused, mounted() is false and why() says why, so that the test skips.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tovu::test {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }
    // Fills the disk to the last byte with a file named "filler".
    void fill() const;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace tovu::test
