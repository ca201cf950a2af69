// Helpers for the office tests: a scratch folder, file bytes, and running a
// Python check script with /usr/bin/python3.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::test {

// A new empty folder, removed with its content when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, std::string_view bytes);

struct PythonRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};
// Runs the script with /usr/bin/python3, passing `args` as sys.argv[1:].
PythonRun runPython(const std::string& script, const std::vector<std::string>& args);

// A .docx read back with python3-docx (which opens word-processor documents
// only, not templates): the text of each bookmark of the main part and the
// text of every paragraph, tables included, in document order (line breaks
// as '\n', tabs as '\t'). `error` holds python's answer when it failed.
struct DocxContent {
    std::map<std::string, std::string> bookmarks;
    std::vector<std::string> bookmarkOrder;  // every bookmark name, duplicates kept
    std::vector<std::string> paragraphs;
    std::string error;
};
DocxContent readDocx(const std::string& path);

} // namespace tovu::test
