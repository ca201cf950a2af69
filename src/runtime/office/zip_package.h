// The parts of a zip package (an OOXML document) read into memory and
// written back.
#pragma once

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

} // namespace tovu::office
