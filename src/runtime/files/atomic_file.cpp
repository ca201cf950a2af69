/*
 * Gathers new content in a locked temporary beside the target and renames it over the target; it
 * also reads whole files. The constructor gets its descriptor and name from createTemporaryFor,
 * write() collects bytes in pending_, flush() moves them to the descriptor, and commit() flushes,
 * syncs, closes and renames in that order. The state is carried by fd_ and temp_: a negative fd_
 * means closed, and an empty temp_ means there is nothing to unlink. The destructor therefore does
 * nothing after a finished commit.
 */
#include "runtime/files/atomic_file.h"

#include "runtime/files/path.h"
#include "runtime/files/register_guard.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::files {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// The failure of a system call just made, with its error number.
FileError systemFailure(const std::string& what, const std::filesystem::path& p, int code = errno) {
    return FileError(what + " " + p.string() + ": " + std::strerror(code), code);
}

// Accepts six ASCII letters or digits, or two such groups joined by a dot: "aB3xY9" passes,
// "aB3xY9.Qw12Er" passes as 6 + 1 + 6 = 13, "bak" does not. A name that passes may be deleted, so
// loosening this test puts other files at risk.
bool isSuffix(std::string_view s)
{
    auto part = [](std::string_view p) {
        if (p.size() != 6) return false;
        for (char c : p)
            if (!std::isalnum(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (s.size() == 6) return part(s);
    return s.size() == 13 && s[6] == '.' && part(s.substr(0, 6)) && part(s.substr(7));
}

// Removes the temporaries of `target` whose writer is gone: a writer holds
// its temporary locked, so one that can be locked is left over.
void removeStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = "." + target.filename().string() + ".";
    // A bare file name has an empty parent, which opendir cannot open; "." stands for the current
    // folder.
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix || !isSuffix(name.substr(prefix.size())))
            continue;
        const std::filesystem::path p = dir / std::string(name);
        // O_NOFOLLOW makes the open fail on a symbolic link, so such an entry is skipped.
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st {};
        // LOCK_NB fails at once instead of waiting for a live writer to finish.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(p.c_str());
        ::close(fd);
    }
    closedir(d);
}

} // namespace

int createTemporaryFor(const std::filesystem::path& target, std::filesystem::path& temp)
{
    if (!databaseFileProblem(target).empty()) {
        // Callers take the reason from errno, so a refusal has to set it by hand.
        errno = EPERM;
        return -1;
    }
    removeStaleTemporaries(target);
    // A hidden name, so that folder listings do not show the temporary.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp fills in the six X in place, so afterwards pattern holds the real name.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    flock(fd, LOCK_EX | LOCK_NB);
    // The new file gets the old one's permissions, a new one the usual ones.
    struct stat st {};
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, hence the second call to restore it. With a mask
        // of 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // mkostemp creates the file with mode 0600, which the rename would otherwise carry over to the
    // target.
    fchmod(fd, mode);
    temp = pattern;
    return fd;
}

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
    refuseDatabaseFile(target_);
    std::error_code ec;
    // Renaming over a link would replace the link and leave the file behind it unchanged, so the
    // target becomes the resolved path.
    if (std::filesystem::is_symlink(target_, ec)) {
        auto real = std::filesystem::weakly_canonical(target_, ec);
        if (!ec)
            target_ = real;
    }
    fd_ = createTemporaryFor(target_, temp_);
    if (fd_ < 0)
        throw systemFailure("cannot create a file next to", target_);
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
    // write() may take only part of the bytes; the view shrinks by what was taken until nothing is
    // left.
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw systemFailure("cannot write", target_);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    pending_.clear();
}

void AtomicFile::commit() {
    if (fd_ < 0)
        throw FileError("commit of a closed file " + target_.string());
    flush();
    // The first failure's number: a full disk may show only at fsync or close.
    int code = fsync(fd_) == 0 ? 0 : errno;
    const int fd = fd_;
    // Cleared before the close, so that a later discard() cannot close the same number twice.
    fd_ = -1;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0)
        code = errno;
    if (code != 0) {
        const FileError failure = systemFailure("cannot replace", target_, code);
        ::unlink(temp_.c_str());
        temp_.clear();
        throw failure;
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
    refuseDatabaseFile(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw systemFailure("cannot open", path);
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
            // Built before the close, which could overwrite errno.
            const FileError failure = systemFailure("cannot read", path);
            ::close(fd);
            throw failure;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // An existing empty file gives an empty string, which differs from the nullopt of a missing
    // one.
    return out;
}

} // namespace tovu::files
