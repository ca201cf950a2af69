// Line-mode text files: read line by line, or written a line at a time.
//
// Text is UTF-8 inside the program and GBK on disk unless told otherwise.
// Lines are read up to LF or CR LF and written ended by CR LF. File names are
// matched without regard to case (see resolveCase); relative names are taken
// from the process's current folder.
//
// Replacing a file is all or nothing: the lines go to a temporary file that
// takes the old file's place at close(). A line that cannot be written (text
// the encoding cannot hold, a full disk) throws, and the file is then
// failed: close() discards the new lines, leaves the old file as it was and
// reports the failure. A file dropped without close() is discarded the same
// way. Appending writes each line at once, whole or not at all.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovu::files {

enum class OpenMode {
    Read,
    Replace,  // write, the earlier content replaced at close
    Append,   // write after the earlier content; created when missing
};

enum class FileEncoding { Gbk, Utf8 };

class LineFile {
public:
    // Opens the file; throws FileError when it cannot (missing file to read,
    // folder missing, no permission).
    LineFile(const std::filesystem::path& path, OpenMode mode, FileEncoding encoding = FileEncoding::Gbk);
    ~LineFile();
    LineFile(LineFile&&) noexcept;
    LineFile& operator=(LineFile&&) noexcept;

    // The next line without its ending, as UTF-8; nothing at the end of the
    // file. `bytes`, when given, receives the line's length on disk. Throws
    // text::EncodingError for bytes that are not text in the file's encoding
    // (the line is consumed) and FileError on a read failure.
    std::optional<std::string> readLine(long* bytes = nullptr);

    // Writes the text and CR LF; returns the text's length on disk (without
    // the line end). Throws text::EncodingError (nothing written) or FileError.
    long writeLine(std::string_view utf8);

    // Closes the file; for Replace, puts the new content in place. Throws
    // FileError when the content cannot be put in place or a write failed.
    // Closing twice does nothing.
    void close();

    // The file on disk (after case matching).
    const std::filesystem::path& path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The original scripts' handle-based calls over LineFile: a table of open
// files owned by whoever runs the scripts (the application).
class LineFiles {
public:
    // A handle (1 and up) or -1 when the file cannot be opened.
    long open(const std::filesystem::path& path, OpenMode mode, FileEncoding encoding = FileEncoding::Gbk);
    // Reads the next line into `line`: its length on disk, -100 at the end of
    // the file, -1 on error (unknown handle, not open for reading, not text).
    long read(long handle, std::string& line);
    // Writes a line: the bytes written (without the line end), or -1.
    long write(long handle, std::string_view text);
    // 1 when closed (and, for Replace, put in place), -1 on error.
    int close(long handle);
    // The message of the last failure, for the log or the user.
    const std::string& lastError() const { return lastError_; }

private:
    LineFile* find(long handle);

    std::map<long, LineFile> open_;
    long next_ = 1;
    std::string lastError_;
};

} // namespace tovu::files
