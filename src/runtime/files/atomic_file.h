// Replacing a file's content all at once: the new content goes to a temporary
// file in the same folder, which takes the place of the file only when
// committed. A reader never sees half a file, and a failure midway leaves the
// old file as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovu::files {

class AtomicFile {
public:
    // Creates the temporary next to `target` (through a symbolic link, next
    // to the file it points to); throws FileError when it cannot.
    explicit AtomicFile(const std::filesystem::path& target);
    // Removes the temporary unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes (gathered and written in large blocks); throws FileError
    // on a write failure.
    void write(std::string_view bytes);
    // Flushes the temporary to disk and renames it over the target, which
    // keeps the permissions the old file had; throws FileError on failure.
    void commit();
    // Removes the temporary; the target stays as it was.
    void discard();

private:
    void flush();

    std::filesystem::path target_;
    std::string pending_;  // written to the temporary when large or at commit
    std::filesystem::path temp_;
    int fd_ = -1;
};

// Makes the hidden temporary of `target` in its folder (".NAME.XXXXXX") and
// returns its descriptor, open for writing and locked for as long as it
// stays open, with its name in `temp`; -1 with errno on failure. First
// removes the temporaries of `target` that no writer holds any more (left
// by a program that was killed), also those of the zip library
// (".NAME.XXXXXX.XXXXXX").
int createTemporaryFor(const std::filesystem::path& target, std::filesystem::path& temp);

// The whole content of a file; nothing when it does not exist; throws
// FileError when it exists but cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace tovu::files
