/*
 * Keeps one list for the whole process of the database files in use and tells whether a path leads
 * to one of them. guardDatabaseFile() records identity, folder and name, databaseFileProblem()
 * compares a path with the records, and refuseDatabaseFile() turns a match into an exception. One
 * mutex covers the list; guards and unguards must come in pairs, as a record stays until its count
 * returns to zero.
 */
#include "runtime/files/register_guard.h"

#include "runtime/files/path.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace tovu::files {

namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};

std::optional<Identity> identityOf(const std::filesystem::path& p)
{
    struct stat st {};
    // stat() follows symbolic links and opens no descriptor of the file, so the check does not
    // itself make the system drop SQLite's locks.
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

std::filesystem::path folderOf(const std::filesystem::path& p)
{
    // A bare name has an empty parent path, for which stat() would fail.
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

struct Guarded {
    std::filesystem::path file;  // as the database layer named it
    Identity id;                 // of the file when it was opened
    Identity folder;
    std::string name;
    int count = 1;
};

constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::vector<Guarded>& guarded()
{
    static std::vector<Guarded> g;
    return g;
}

bool isGuarded(const Guarded& g, const std::filesystem::path& path)
{
    const auto id = identityOf(path);
    // Device and inode also match a hard or symbolic link under another name.
    if (id && *id == g.id) return true;
    // A companion file comes and goes with the register's use: it is known by
    // its folder and name, and by what it is now where it exists.
    const auto folder = identityOf(folderOf(path));
    const std::string name = path.filename().string();
    const bool sameFolder = folder && *folder == g.folder;
    if (sameFolder && equalsNoCase(name, g.name)) return true;
    for (const char* suffix : kCompanions) {
        if (sameFolder && equalsNoCase(name, g.name + suffix)) return true;
        if (id) {
            // Catches a link to a companion file from another folder or under another name.
            const auto companion = identityOf(folderOf(g.file) / (g.name + suffix));
            if (companion && *companion == *id) return true;
        }
    }
    return false;
}

} // namespace

void guardDatabaseFile(const std::filesystem::path& file)
{
    const auto id = identityOf(file);
    const auto folder = identityOf(folderOf(file));
    // A file that does not exist yet has no identity and is not recorded, so the guard has to
    // follow its creation.
    if (!id || !folder) return;
    std::lock_guard<std::mutex> hold(lock());
    auto& all = guarded();
    auto it = std::find_if(all.begin(), all.end(), [&](const Guarded& g) { return g.id == *id; });
    // Guarding the same file twice gives count 2, and the record goes with the second unguard.
    if (it != all.end()) ++it->count;
    else all.push_back({file, *id, *folder, file.filename().string()});
}

void unguardDatabaseFile(const std::filesystem::path& file)
{
    const auto id = identityOf(file);
    std::lock_guard<std::mutex> hold(lock());
    // The path comparison still finds the record when the file has been removed and has no
    // identity any more.
    auto& all = guarded();
    // The file as guarded, also where another name of it was guarded first.
    auto it = std::find_if(all.begin(), all.end(), [&](const Guarded& g) { return g.file == file || (id && g.id == *id); });
    if (it != all.end() && --it->count == 0) all.erase(it);
}

std::string databaseFileProblem(const std::filesystem::path& path)
{
    if (path.empty()) return {};
    // The mutex is not recursive: isGuarded() runs under it and must not lock again.
    std::lock_guard<std::mutex> hold(lock());
    for (const Guarded& g : guarded())
        if (isGuarded(g, path))
            return "不能使用文件" + path.string() + "：它是正在使用的登记库" + g.file.string() + "的数据库文件";
    return {};
}

void refuseDatabaseFile(const std::filesystem::path& path)
{
    std::string problem = databaseFileProblem(path);
    if (!problem.empty()) throw FileError(problem);
}

} // namespace tovu::files
