// File names as the system's scripts write them, on this file system.
//
// The scripts were written for a file system that ignores the case of names
// and separates folders with "\". Here names are matched without regard to
// case through resolveCase(), and application-folder names are joined with
// appPath().
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovu::files {

// True for the error numbers of a full disk or a used-up quota.
bool diskFull(int code);

// Why a file could not be written, in Chinese, from the system's error
// number ("磁盘空间不足", "没有写入权限", ...); "" for 0 and for the numbers it
// does not name.
std::string writeFailureReason(int code);

// A file that could not be written, for the clerk: writeFailureReason(code)
// and "：" before the library's text, or that text alone.
std::string writeFailureText(int code, const std::string& library);

// A file that cannot be opened, read, written or listed. code() is the
// system's error number (errno) when a system call failed, else 0; what()
// is writeFailureText of it, detail() the library's text alone.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& detail, int code = 0)
        : std::runtime_error(writeFailureText(code, detail)), code_(code), detail_(detail) {}
    int code() const { return code_; }
    const std::string& detail() const { return detail_; }

private:
    int code_;
    std::string detail_;
};

// Joins the application folder and a file name as the scripts append them
// (gs_apppath + "tovu10.INI", gs_apppath + "\djbmby.dot"): any trailing "\"
// or "/" of the base and any leading ones of the name are dropped, "\" in the
// name becomes "/", and exactly one "/" separates the two. An empty base
// gives the bare name (relative to the current folder), never a path from
// the root; a base of only separators is the root.
std::string appPath(std::string_view base, std::string_view name);

// Where a fixed folder of the scripts' file system lives here: a name
// "X:\folder\file" (drive letter in either case) is the folder "drive_x"
// of the application folder `base`, followed by the rest of the name, so
// "C:\tovu\tovu.INI" is base/drive_c/tovu/tovu.INI. Each fixed folder has
// a folder of its own and never meets the application folder's own files.
// A name without a drive is joined as appPath() joins it.
std::string fixedPath(std::string_view base, std::string_view windowsName);

// The path on disk that `path` names when the case of its components is
// ignored: each component is taken as written when it exists so, else as
// the entry of its folder that equals it without regard to ASCII case (the
// first in name order when several do). From the first component that
// matches nothing the rest is kept as written, so the result also names a
// file still to be created. A relative path is looked up from `base` when
// given (and returned joined to it), else from the process's current folder.
std::filesystem::path resolveCase(const std::filesystem::path& path,
                                  const std::filesystem::path& base = {});

// ASCII case-insensitive equality, as names and settings keys are compared.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace tovu::files
