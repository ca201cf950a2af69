#include "runtime/files/atomic_file.h"

#include "runtime/files/path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;

std::string describe(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

} // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target_, ec)) {
        auto real = std::filesystem::weakly_canonical(target_, ec);
        if (!ec)
            target_ = real;
    }
    // A hidden name, so that folder listings do not show the temporary.
    std::string pattern = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw FileError(describe("cannot create a file next to", target_));
    temp_ = pattern;
    // The new file gets the old one's permissions, a new one the usual ones.
    struct stat st {};
    mode_t mode;
    if (stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0)
        throw FileError("write to a closed file " + target_.string());
    pending_.append(bytes);
    if (pending_.size() >= kBlock)
        flush();
}

void AtomicFile::flush() {
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(describe("cannot write", target_));
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    pending_.clear();
}

void AtomicFile::commit() {
    if (fd_ < 0)
        throw FileError("commit of a closed file " + target_.string());
    flush();
    const bool ok = fsync(fd_) == 0;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || !ok || std::rename(temp_.c_str(), target_.c_str()) != 0) {
        const std::string msg = describe("cannot replace", target_);
        ::unlink(temp_.c_str());
        temp_.clear();
        throw FileError(msg);
    }
    temp_.clear();
}

void AtomicFile::discard() {
    pending_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(describe("cannot open", path));
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string msg = describe("cannot read", path);
            ::close(fd);
            throw FileError(msg);
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace tovu::files
