/*
 * Checks how names written with backslashes, drive letters and any mix of capitals are turned into
 * paths on a case-sensitive file system. appPath and fixedPath work on text and place a name below
 * the application folder; resolveCase looks at the disk and finds the spelling that exists there.
 * The file and folder calls accept names in any case as well. Tests that touch the disk use a
 * temporary folder of their own.
 */
#include "runtime/files/folder.h"
#include "runtime/files/path.h"

#include "files_tempdir.h"

#include <gtest/gtest.h>

namespace tovu::files {
namespace {

using tovu::testing::TempDir;

// Separators of either kind at the end of the base and at the start of the name are reduced to one
// slash, and backslashes inside the name become slashes. A base that is just "/" keeps its slash.
TEST(FilesAppPath, JoinsWithExactlyOneSeparator) {
    struct Case {
        const char *base, *name, *want;
    } cases[] = {
        {"/opt/tovu/", "tovu10.INI", "/opt/tovu/tovu10.INI"},
        {"/opt/tovu", "tovu10.INI", "/opt/tovu/tovu10.INI"},
        {"/opt/tovu/", "\\djbmby.dot", "/opt/tovu/djbmby.dot"},
        {"/opt/tovu", "\\djbmby.dot", "/opt/tovu/djbmby.dot"},
        {"/opt/tovu\\", "\\djby.doc", "/opt/tovu/djby.doc"},
        {"/opt/tovu//", "//x.txt", "/opt/tovu/x.txt"},
        {"/opt/tovu/", "sub\\x.txt", "/opt/tovu/sub/x.txt"},
        {"/", "x.txt", "/x.txt"},
        {"", "\\djbmby.dot", "djbmby.dot"},  // no base: the current folder, never the root
        {"", "tovu9.ini", "tovu9.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appPath(c.base, c.name), c.want) << c.base << " + " << c.name;
}

// Each fixed folder is a folder of its own below the application folder;
// none of them is the application folder itself.
TEST(FilesFixedPath, EachFixedFolderHasAFolderOfItsOwn) {
    // The drive letter becomes a folder in lower case, so "C:" and "c:" both lead to drive_c.
    // "D:tovu.ini", without a separator after the colon, is placed directly in drive_d.
    struct Case {
        const char *base, *name, *want;
    } cases[] = {
        {"/opt/tovu/", "C:\\tovu\\tovu.INI", "/opt/tovu/drive_c/tovu/tovu.INI"},
        {"/opt/tovu", "c:\\tovu7.0\\tovu7.INI", "/opt/tovu/drive_c/tovu7.0/tovu7.INI"},
        {"/opt/tovu/", "D:tovu.ini", "/opt/tovu/drive_d/tovu.ini"},
        {"/opt/tovu/", "tovu.ini", "/opt/tovu/tovu.ini"},  // no drive: the application folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixedPath(c.base, c.name), c.want) << c.base << " + " << c.name;
}

TEST(FilesResolveCase, MatchesNamesWithoutRegardToCase) {
    TempDir dir;
    dir.put("tovu9.INI", "");
    dir.put("Data/Sub/Report.TXT", "");
    const auto& d = dir.path();
    EXPECT_EQ(resolveCase(d / "tovu9.ini"), d / "tovu9.INI");
    EXPECT_EQ(resolveCase(d / "TOVU9.ini"), d / "tovu9.INI");
    // Each component is matched on its own, folders as well as the file name.
    EXPECT_EQ(resolveCase(d / "data/SUB/report.txt"), d / "Data/Sub/Report.TXT");
    // From the first missing component on, the rest stays as written.
    EXPECT_EQ(resolveCase(d / "data/New/a.TXT"), d / "Data/New/a.TXT");
    // A relative name looked up from a given folder.
    EXPECT_EQ(resolveCase("TOVU9.ini", d), d / "tovu9.INI");
}

TEST(FilesResolveCase, PrefersTheExactName) {
    TempDir dir;
    dir.put("a.ini", "lower");
    dir.put("A.INI", "upper");
    // Needs a file system that holds both spellings side by side. For "a.INI" neither name is
    // exact, and "A.INI" sorts first because capitals come before small letters.
    EXPECT_EQ(resolveCase(dir / "a.ini"), dir / "a.ini");
    EXPECT_EQ(resolveCase(dir / "A.INI"), dir / "A.INI");
    EXPECT_EQ(resolveCase(dir / "a.INI"), dir / "A.INI");  // neither exact: first by name
}

TEST(FilesFolder, ExistenceAndDeletion) {
    TempDir dir;
    dir.put("Check.TXT", "x");
    std::filesystem::create_directory(dir / "folder");
    EXPECT_TRUE(fileExists(dir / "check.txt"));
    // A folder does not count as a file, and fileDelete refuses it as well.
    EXPECT_FALSE(fileExists(dir / "folder"));
    EXPECT_FALSE(fileExists(dir / "none.txt"));
    EXPECT_TRUE(folderExists(dir / "FOLDER"));
    EXPECT_FALSE(fileDelete(dir / "folder"));
    EXPECT_TRUE(fileDelete(dir / "CHECK.txt"));
    EXPECT_FALSE(fileExists(dir / "Check.TXT"));
    // Deleting a file that is already gone reports false and does not throw.
    EXPECT_FALSE(fileDelete(dir / "Check.TXT"));
}

TEST(FilesFolder, Listings) {
    TempDir dir;
    // The set covers capitals, a name without an extension, a hidden file and a file one folder
    // down.
    for (const char* f : {"b.txt", "A.TXT", "c.dbf", "noext", ".hidden.txt", "sub/inner.txt"})
        dir.put(f, "");
    std::filesystem::create_directory(dir / "Other");
    std::filesystem::create_directory(dir / ".git");

    EXPECT_EQ(*listFiles(dir.path(), "*.txt"), (std::vector<std::string>{"A.TXT", "b.txt"}));
    // Listings are sorted, leave out names that begin with a dot and do not descend into folders,
    // so inner.txt is missing.
    EXPECT_EQ(*listFiles(dir.path()), (std::vector<std::string>{"A.TXT", "b.txt", "c.dbf", "noext"}));
    EXPECT_EQ(*listFiles(dir.path(), "?.dbf"), (std::vector<std::string>{"c.dbf"}));
    EXPECT_EQ(*listFolders(dir.path()), (std::vector<std::string>{"Other", "sub"}));
    // No value means the folder could not be listed, which differs from an empty list. A file
    // given in place of a folder counts as such a failure.
    EXPECT_FALSE(listFiles(dir / "missing").has_value());
    EXPECT_FALSE(listFolders(dir / "b.txt").has_value());

    const auto roots = drives();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
}

// The pattern must cover the whole name, so "*.txt" does not match "x.txt.bak". A star may stand
// for nothing, as the last one in "a*b*c*" does, while a question mark needs one character. "*.*"
// also takes names without a dot, and case is ignored.
TEST(FilesFolder, PatternMatching) {
    struct Case {
        const char *name, *pattern;
        bool match;
    } cases[] = {
        {"x.TXT", "*.txt", true}, {"x.txt.bak", "*.txt", false}, {"noext", "*.*", true},
        {"a.b.c", "*.c", true},   {"ab", "a?", true},            {"a", "a?", false},
        {"TJBB1.DBF", "tjbb*.dbf", true}, {"", "*", true},       {"abc", "a*b*c*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

} // namespace
} // namespace tovu::files
