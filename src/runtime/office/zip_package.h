// The parts of a zip package (an OOXML document) read into memory and
// written back.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/office/table.h"

namespace tovu::office {

struct ZipEntry {
    std::string name;  // the part's path inside the package, without a leading "/"
    std::string data;
};

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every file entry of the package in its stored order; throws ZipError
// naming the file when it cannot be opened or read.
std::vector<ZipEntry> readZip(const std::string& path);

// Writes the entries, in their order and compressed, as the whole package at
// `path`; nothing is left behind on failure (atomic_file.h).
Status writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// A package read from a file that stays open while the object lives, so
// that writing copies the entries still as they were read in their stored,
// compressed form instead of compressing them again.
class ZipPackage {
public:
    // Throws ZipError as readZip() does.
    explicit ZipPackage(const std::string& path);

    // Every file entry as read, in its stored order.
    const std::vector<ZipEntry>& entries() const { return read_; }

    // As writeZip(); an entry whose name and data are those of the entry
    // read at the same position is copied as stored.
    Status write(const std::string& path, const std::vector<ZipEntry>& entries) const;

private:
    struct Archive;
    std::shared_ptr<Archive> archive_;
    std::vector<ZipEntry> read_;
    std::vector<unsigned long long> index_;  // each entry's index in the archive
};

} // namespace tovu::office
