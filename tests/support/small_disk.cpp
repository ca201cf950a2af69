/*
 * Mounts a tmpfs of the given size on a new temporary folder and takes both away at the end. When
 * a step fails, mounted_ stays false and why_ holds the reason; callers ask mounted() before
 * fill(), which would otherwise write to the disk beneath.
 */
#include "support/small_disk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tovu::test {

SmallDisk::SmallDisk(std::size_t bytes)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tovu-small-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why_ = std::string("no folder to mount on: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("a small tmpfs cannot be mounted here (root and mount rights needed): ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk()
{
    // Detaching works even while a file there is still open, and has to come before the folder is
    // removed.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void SmallDisk::fill() const
{
    const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    // Ends when a write puts nothing more in; a block may be cut short before that.
    while (::write(fd, block.data(), block.size()) > 0) {}
    // The last, partial page.
    while (::write(fd, block.data(), 1) > 0) {}
    ::close(fd);
}

} // namespace tovu::test
