/*
 * Reads and writes text files a line at a time, converting between UTF-8 in memory and the file's
 * encoding, and offers the same through numbered handles. The constructor opens one resource by
 * mode: a stdio stream for Read, an AtomicFile for Replace or a descriptor for Append. writeLine()
 * encodes the text and hands it to Impl::writeBytes, and close() settles the result, which for
 * Replace depends on the failed flag. LineFiles keeps the open files in a map and turns exceptions
 * into negative return values plus lastError_.
 */
#include "runtime/files/linefile.h"

#include "runtime/files/atomic_file.h"
#include "runtime/files/path.h"
#include "runtime/files/register_guard.h"
#include "runtime/text/gbk.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovu::files {

// State of one open file. Only the member that belongs to the mode is set, and close() resets in
// and appendFd so that the destructor does not release them again.
struct LineFile::Impl {
    std::filesystem::path path;
    OpenMode mode;
    FileEncoding encoding;
    FILE* in = nullptr;                 // Read
    std::optional<AtomicFile> replace;  // Replace
    int appendFd = -1;                  // Append
    bool failed = false;
    bool closed = false;

    ~Impl() {
        if (in)
            std::fclose(in);
        if (appendFd >= 0)
            ::close(appendFd);
        // An unclosed replacement is discarded by AtomicFile.
    }

    // The failure of a system call just made, with its error number.
    FileError error(const std::string& what, int code = errno) const {
        return FileError(what + " " + path.string() + ": " + std::strerror(code), code);
    }

    void writeBytes(const std::string& bytes) {
        if (mode == OpenMode::Replace) {
            replace->write(bytes);
            return;
        }
        // One write() per line on an O_APPEND file: the line lands whole. A
        // write cut short (a full disk, a size limit) is taken back, so no
        // torn line, let alone half a GBK character, stays at the end.
        struct stat st {};
        // The size to go back to if the line is cut short; -1 when it is unknown, and then nothing
        // is truncated.
        const off_t before = ::fstat(appendFd, &st) == 0 ? st.st_size : -1;
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t n = ::write(appendFd, rest.data(), rest.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Built before ftruncate, which could change errno.
                const FileError failure = error("cannot write");
                // Truncates only if part of the line got out. With 100 bytes in the file and 5 of
                // a 12-byte line written, rest holds 7, so the file goes back to 100. If the first
                // write fails, both sizes are 12 and the file is left alone.
                if (rest.size() != bytes.size() && before >= 0 && ::ftruncate(appendFd, before) != 0)
                    throw FileError(failure.detail() + "; the line was cut short and could not be taken back",
                                    failure.code());
                throw failure;
            }
            rest.remove_prefix(static_cast<size_t>(n));
        }
    }
};

// If opening throws, d_ is already built, so its destructor runs and releases what was acquired.
LineFile::LineFile(const std::filesystem::path& path, OpenMode mode, FileEncoding encoding)
    : d_(std::make_unique<Impl>()) {
    d_->path = resolveCase(path);
    refuseDatabaseFile(d_->path);
    d_->mode = mode;
    d_->encoding = encoding;
    switch (mode) {
    case OpenMode::Read:
        // On Linux fopen can open a folder for reading and the error would only show at the first
        // read, so it is reported here.
        if (std::filesystem::is_directory(d_->path))
            throw FileError("cannot read " + d_->path.string() + ": it is a folder");
        d_->in = std::fopen(d_->path.c_str(), "rbe");
        if (!d_->in)
            throw d_->error("cannot open");
        break;
    case OpenMode::Replace:
        // Without this test the mistake would surface only at close(), when the rename fails.
        if (std::filesystem::is_directory(d_->path))
            throw FileError("cannot write " + d_->path.string() + ": it is a folder");
        d_->replace.emplace(d_->path);
        break;
    case OpenMode::Append:
        d_->appendFd = ::open(d_->path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (d_->appendFd < 0)
            throw d_->error("cannot open");
        break;
    }
}

// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
LineFile::~LineFile() = default;
// A moved-from LineFile has a null d_, and the other methods use d_ unchecked, so it may only be
// destroyed or assigned to.
LineFile::LineFile(LineFile&&) noexcept = default;
LineFile& LineFile::operator=(LineFile&&) noexcept = default;

const std::filesystem::path& LineFile::path() const { return d_->path; }

std::optional<std::string> LineFile::readLine(long* bytes) {
    if (!d_->in || d_->closed)
        throw FileError("not open for reading: " + d_->path.string());
    char* buf = nullptr;
    size_t cap = 0;
    errno = 0;
    ssize_t n = ::getline(&buf, &cap, d_->in);
    std::string raw;
    if (n >= 0)
        raw.assign(buf, static_cast<size_t>(n));
    // getline may allocate the buffer even when it fails, so it is freed before the result is
    // looked at.
    std::free(buf);
    if (n < 0) {
        if (std::ferror(d_->in))
            throw d_->error("cannot read");
        return std::nullopt;
    }
    // A CR is removed only together with its LF: "ab\r\n" becomes "ab" with a length of 2, while a
    // last line without LF is returned as it stands.
    if (!raw.empty() && raw.back() == '\n') {
        raw.pop_back();
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
    }
    // Set before decoding, so the caller has the length even when the conversion throws. It counts
    // bytes on disk: a Chinese character of two GBK bytes counts as 2, though its UTF-8 form
    // usually takes 3.
    if (bytes)
        *bytes = static_cast<long>(raw.size());
    if (d_->encoding == FileEncoding::Gbk)
        return text::fromGbk(raw);
    if (!text::isUtf8(raw))
        throw text::EncodingError("a line of " + d_->path.string() + " is not UTF-8 text");
    return raw;
}

long LineFile::writeLine(std::string_view utf8) {
    if (d_->mode == OpenMode::Read || d_->closed)
        throw FileError("not open for writing: " + d_->path.string());
    std::string bytes;
    try {
        // Encoding comes before any output, so text that does not fit the encoding leaves no
        // partial line.
        if (d_->encoding == FileEncoding::Gbk) {
            bytes = text::toGbk(utf8);
        } else {
            if (!text::isUtf8(utf8))
                throw text::EncodingError("the text is not UTF-8");
            bytes = utf8;
        }
        // Taken before the line end is added: "abc" returns 3 while 5 bytes are written.
        const long written = static_cast<long>(bytes.size());
        bytes += "\r\n";
        d_->writeBytes(bytes);
        return written;
    } catch (...) {
        // Remembered for close(), which must not put a replacement with a missing line in place.
        // Append does not consult it, as its earlier lines are already in the file.
        d_->failed = true;
        throw;
    }
}

void LineFile::close() {
    if (d_->closed)
        return;
    // Set first, so that after a throw below a second call returns quietly instead of trying
    // again.
    d_->closed = true;
    if (d_->in) {
        std::fclose(d_->in);
        d_->in = nullptr;
    }
    if (d_->appendFd >= 0) {
        const int rc = ::close(d_->appendFd);
        d_->appendFd = -1;
        if (rc != 0)
            throw d_->error("cannot close");
    }
    if (d_->replace) {
        if (d_->failed) {
            d_->replace->discard();
            throw FileError("a line could not be written; " + d_->path.string() + " was left unchanged");
        }
        d_->replace->commit();
    }
}

// The pointer stays valid until this handle is erased, since map entries do not move when others
// are added or removed.
LineFile* LineFiles::find(long handle) {
    const auto it = open_.find(handle);
    if (it == open_.end()) {
        lastError_ = "no open file with handle " + std::to_string(handle);
        return nullptr;
    }
    return &it->second;
}

long LineFiles::open(const std::filesystem::path& path, OpenMode mode, FileEncoding encoding) {
    try {
        // The number is used up even if opening fails: when the first open fails, the next
        // successful one gets 2.
        const long handle = next_++;
        open_.emplace(handle, LineFile(path, mode, encoding));
        return handle;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return -1;
    }
}

long LineFiles::read(long handle, std::string& line) {
    LineFile* f = find(handle);
    if (!f)
        return -1;
    try {
        long bytes = 0;
        std::optional<std::string> got = f->readLine(&bytes);
        // 0 is a valid result, meaning an empty line; callers must test for -100 and -1. In both
        // of those cases `line` keeps its old content.
        if (!got)
            return -100;
        line = std::move(*got);
        return bytes;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return -1;
    }
}

long LineFiles::write(long handle, std::string_view text) {
    LineFile* f = find(handle);
    if (!f)
        return -1;
    try {
        // Empty text returns 0, so only a negative result means failure.
        return f->writeLine(text);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return -1;
    }
}

int LineFiles::close(long handle) {
    const auto it = open_.find(handle);
    if (it == open_.end()) {
        lastError_ = "no open file with handle " + std::to_string(handle);
        return -1;
    }
    // Taken out of the table before closing, so the handle is gone even when close() throws.
    // Closing it again gives -1 for an unknown handle, unlike LineFile::close(), which ignores a
    // second call.
    LineFile f = std::move(it->second);
    open_.erase(it);
    try {
        f.close();
        return 1;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return -1;
    }
}

} // namespace tovu::files
