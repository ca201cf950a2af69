/*
 * Answers questions about files and folders, deletes files and produces sorted listings. Paths go
 * through resolveCase before the disk is touched, and errors come back as false or nullopt through
 * error codes. Both listing functions share listEntries, which drops hidden names and sorts, and
 * differ only in the filter they pass; listFiles adds matchesPattern to its filter.
 */
#include "runtime/files/folder.h"

#include "runtime/files/path.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tovu::files {

namespace fs = std::filesystem;

namespace {

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names that differ only in ASCII case, such as "a.txt" and "A.txt", compare equal, and std::sort
// promises no order between them.
bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldCase(x) < foldCase(y); });
}

// The visible entries of `folder` for which keep(entry) holds, sorted.
template <typename Keep>
std::optional<std::vector<std::string>> listEntries(const fs::path& folder, Keep keep) {
    std::error_code ec;
    fs::directory_iterator it(resolveCase(folder.empty() ? fs::path(".") : folder), ec);
    if (ec)
        return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return std::nullopt;
        std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.' && keep(*it, name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

} // namespace

bool fileExists(const fs::path& path) {
    std::error_code ec;
    // status() follows symbolic links, so a link whose target is gone counts as missing.
    const fs::file_status st = fs::status(resolveCase(path), ec);
    return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool fileDelete(const fs::path& path) {
    const fs::path p = resolveCase(path);
    std::error_code ec;
    // fs::remove would also delete an empty folder, so folders are turned away first.
    // symlink_status does not follow links: a link to a folder gets past this test, and the link
    // alone is removed.
    if (fs::is_directory(fs::symlink_status(p, ec)))
        return false;
    return fs::remove(p, ec) && !ec;
}

bool folderExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(resolveCase(path), ec);
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*")
        pattern = "*";
    // Greedy matching with a single back-track point for the last "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            // Lets the last "*" take one more character and tries again from there. For "a.b.txt"
            // against "*.txt" the first dot matches but "b" is not "t"; the star then grows until
            // the second dot, where the rest fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern can only match if it is all stars.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<std::vector<std::string>> listFiles(const fs::path& folder, std::string_view pattern) {
    return listEntries(folder, [&](const fs::directory_entry& e, const std::string& name) {
        std::error_code ec;
        // Both tests follow links: a link to a folder is left out here and appears in listFolders,
        // and exists() drops links that lead nowhere.
        return !e.is_directory(ec) && e.exists(ec) && matchesPattern(name, pattern);
    });
}

std::optional<std::vector<std::string>> listFolders(const fs::path& folder) {
    return listEntries(folder, [](const fs::directory_entry& e, const std::string&) {
        std::error_code ec;
        return e.is_directory(ec);
    });
}

std::vector<std::string> drives() {
    std::vector<std::string> out{"/"};
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    // A home folder of "/" is already in the list and is not added twice.
    if (!home.empty() && home != "/")
        out.push_back(home);
    return out;
}

} // namespace tovu::files
