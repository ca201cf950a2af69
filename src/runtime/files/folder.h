// Files and folders: existence, deletion and listings.
//
// Names are matched without regard to case (see resolveCase); relative names
// are taken from the process's current folder. Listings leave out hidden
// entries (names starting with ".") and are sorted by name without regard to
// case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::files {

// True when `path` names an existing entry that is not a folder.
bool fileExists(const std::filesystem::path& path);
// Deletes the file; true when it was deleted. Folders are never deleted.
bool fileDelete(const std::filesystem::path& path);
// True when `path` names an existing folder.
bool folderExists(const std::filesystem::path& path);

// True when `name` matches `pattern` without regard to ASCII case: "*" any
// run of characters, "?" one character; "*.*" matches every name, with or
// without a dot.
bool matchesPattern(std::string_view name, std::string_view pattern);

// Names of the files (not folders) of `folder` that match `pattern`; nothing
// when the folder cannot be listed.
std::optional<std::vector<std::string>> listFiles(const std::filesystem::path& folder,
                                                  std::string_view pattern = "*.*");
// Names of the sub-folders of `folder`, without "." and ".."; nothing when the
// folder cannot be listed.
std::optional<std::vector<std::string>> listFolders(const std::filesystem::path& folder);

// The starting points of the folder pickers, in place of drive letters: the
// file system's root and the user's home folder.
std::vector<std::string> drives();

} // namespace tovu::files
