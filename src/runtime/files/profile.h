// Settings files: "[section]" headers followed by "key=value" lines.
//
// Sections and keys are matched without regard to ASCII case, and so is the
// file name (see resolveCase). The first section of a name and its first key
// of a name count; surrounding blanks and tabs of names and values are
// ignored, and one pair of quotes around a value is removed; lines starting
// with ";" are comments.
//
// A file is read as UTF-16 when it begins with a UTF-16 byte-order mark, as
// UTF-8 when its bytes are valid UTF-8, else as GBK. It is written back in
// the encoding it had, with the line ending it had (the
// first found), and every line the change does not touch kept byte for byte.
// A new file is UTF-8 with CR LF line ends (ASCII settings, the usual case,
// read the same either way). The file is replaced as a whole, never left
// half-written.
//
// Relative names are taken from the process's current folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovu::files {

// The value of `key` in `section` of `file`; `def` when the file, the section
// or the key is missing or the file cannot be read. A key present with an
// empty value gives "".
std::string profileString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view def);

// Why `file`, which exists, cannot serve as a settings file: it cannot be
// read (a folder, no permission) or holds bytes that are text in none of the
// encodings above. Empty when it can, or does not exist.
std::string settingsFileProblem(const std::filesystem::path& file);

// Sets `key` in `section` of `file` to `value`, creating the file, the
// section (appended at the end) or the key (after the last key of the
// section) as needed; an existing key keeps its place and spelling. Returns 1
// on success and -1 on error: the file cannot be read or written, its folder
// does not exist, a name is empty, the section holds "]" or the key "=", the
// key begins with "[" or ";" (it would read back as a section header or a
// comment), any of them holds a line break, or the value cannot be held by a GBK file's
// encoding. On error the file is unchanged, and `why` (when given) says in
// Chinese what stood in the way.
int setProfileString(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, std::string_view value, std::string* why = nullptr);

} // namespace tovu::files
