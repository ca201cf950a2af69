/*
 * Turns names written with backslashes, drive letters and loose case into paths of this file
 * system, and error numbers into Chinese text. fixedPath() rewrites the drive prefix and leaves
 * the joining to appPath(), which works on the string alone. resolveCase() is the part that looks
 * at the disk, one component at a time, with findNoCase() as its fallback. Nothing is cached, so a
 * result holds for the folders as they were during the call.
 */
#include "runtime/files/path.h"

#include <cctype>
#include <cerrno>

#include <optional>
#include <system_error>

namespace tovu::files {

namespace {

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The entry of `dir` named `name` without regard to case, the first in name
// order when there are several; nothing when there is none or the folder
// cannot be read.
std::optional<std::string> findNoCase(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
    std::optional<std::string> best;
    // When the listing fails midway the loop ends, and the best entry seen so far is still
    // returned.
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Folders are listed in no fixed order, so the smallest name is kept: of "a.ini" and
        // "A.ini" it is "A.ini".
        if (equalsNoCase(entry, name) && (!best || entry < *best))
            best = std::move(entry);
    }
    return best;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

std::string appPath(std::string_view base, std::string_view name) {
    size_t nb = 0;
    while (nb < name.size() && isSeparator(name[nb]))
        ++nb;
    std::string tail(name.substr(nb));
    for (char& c : tail)
        if (c == '\\')
            c = '/';
    if (base.empty())
        return tail;
    size_t be = base.size();
    while (be > 0 && isSeparator(base[be - 1]))
        --be;
    std::string out(base.substr(0, be));
    out += '/';
    out += tail;
    return out;
}

std::string fixedPath(std::string_view base, std::string_view windowsName) {
    // The casts matter for names that begin with a non-ASCII byte: isalpha() is undefined for
    // negative values.
    if (windowsName.size() < 2 || windowsName[1] != ':' || !std::isalpha(static_cast<unsigned char>(windowsName[0])))
        return appPath(base, windowsName);
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsName[0])));
    // With base "/app", "D:\a\b.txt" first gives "/app/drive_d", then "/app/drive_d/a/b.txt".
    return appPath(appPath(base, std::string("drive_") + drive), windowsName.substr(2));
}

std::filesystem::path resolveCase(const std::filesystem::path& path, const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    fs::path cur = path.is_absolute() ? path.root_path() : base;
    bool missing = false;  // a component matched nothing: keep the rest as written
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty())
            continue;
        if (missing || name == "." || name == "..") {
            cur /= part;
            continue;
        }
        std::error_code ec;
        // The exact spelling is tried first, so it wins over an earlier entry differing only in
        // case, and the folder is listed only when needed.
        if (fs::exists(cur / part, ec)) {
            cur /= part;
        } else if (auto found = findNoCase(cur, name)) {
            cur /= *found;
        } else {
            missing = true;
            cur /= part;
        }
    }
    return cur;
}

bool diskFull(int code) { return code == ENOSPC || code == EDQUOT; }

std::string writeFailureReason(int code) {
    if (diskFull(code))
        return "磁盘空间不足";
    switch (code) {
    case EACCES:
    case EPERM:
        return "没有写入权限";
    case EROFS:
        return "磁盘只读";
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    default:
        return {};
    }
}

std::string writeFailureText(int code, const std::string& library) {
    const std::string reason = writeFailureReason(code);
    return reason.empty() ? library : reason + "：" + library;
}

} // namespace tovu::files
