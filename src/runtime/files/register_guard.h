// The files of an open SQLite register belong to SQLite alone.
//
// SQLite's locks on a file are POSIX locks, which the system drops from the
// whole process when any descriptor of that file is closed. A read of the
// register, its write-ahead log or its shared index by any other code of the
// process would therefore let another program take the file as unused,
// checkpoint and remove the log under this one. The database layer guards
// the files of each register it opens; the program's own file access (reads,
// writes, settings, line files, the office writers) asks databaseFileProblem()
// first and refuses such a file.
#pragma once

#include <filesystem>
#include <string>

namespace tovu::files {

// Guards the register `file` and its "-wal", "-shm" and "-journal" files
// while it is open; every guard is ended by one unguardDatabaseFile().
void guardDatabaseFile(const std::filesystem::path& file);
void unguardDatabaseFile(const std::filesystem::path& file);

// Why `path` may not be opened by the program's own code, in Chinese: it is
// (by device and inode, or by its folder and name) a guarded register or one
// of its companion files. "" when it may.
std::string databaseFileProblem(const std::filesystem::path& path);

// Throws FileError with databaseFileProblem(path) when that is not "".
void refuseDatabaseFile(const std::filesystem::path& path);

} // namespace tovu::files
