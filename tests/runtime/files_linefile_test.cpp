/*
 * Checks reading and writing of text files line by line, in GBK unless another encoding is given.
 * A LineFile opened with Replace changes its target when close succeeds, while one opened with
 * Append adds whole lines to the existing file. Failures surface as exceptions there; LineFiles
 * offers the same work through numbered handles and return codes. Each test has a temporary folder
 * of its own and compares the bytes or lines left in it.
 */
#include "runtime/files/linefile.h"
#include "runtime/files/path.h"
#include "runtime/text/gbk.h"

#include "files_tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace tovu::files {
namespace {

using tovu::testing::TempDir;

// Reads until readLine returns no value, which marks the end; an empty line is a value and is
// kept.
std::vector<std::string> readAll(const std::filesystem::path& p, FileEncoding enc = FileEncoding::Gbk) {
    LineFile f(p, OpenMode::Read, enc);
    std::vector<std::string> lines;
    while (auto line = f.readLine())
        lines.push_back(*line);
    return lines;
}

TEST(FilesLineFile, GbkRoundTripWithCrLf) {
    TempDir dir;
    const std::vector<std::string> lines = {"-----", "2004001 科技成果", "", "缺：第三部分 ABC"};
    {
        LineFile f(dir / "tovucheck.txt", OpenMode::Replace);
        // Seven digits and a blank take one byte each and the four Chinese characters two each: 8
        // + 8 = 16.
        EXPECT_EQ(f.writeLine(lines[1]), 16);  // GBK bytes, line end not counted
        f.close();
    }
    {
        LineFile f(dir / "TOVUCHECK.TXT", OpenMode::Replace);  // the same file, replaced
        for (const auto& l : lines)
            f.writeLine(l);
        f.close();
    }
    std::string want;
    for (const auto& l : lines)
        want += text::toGbk(l) + "\r\n";
    EXPECT_EQ(dir.get("tovucheck.txt"), want);
    EXPECT_EQ(readAll(dir / "tovucheck.txt"), lines);
    // One entry in the folder shows two things: the name in capitals reached the existing file,
    // and no temporary file remained.
    EXPECT_EQ(dir.count(), 1u);
}

TEST(FilesLineFile, ReadsLfCrLfAndAnUnendedLastLine) {
    TempDir dir;
    // A line ends at LF, with or without a CR before it. A CR elsewhere belongs to the text, so
    // "c\rd" is one line.
    dir.put("mixed.txt", "a\r\nb\n\r\nc\rd\nlast");
    EXPECT_EQ(readAll(dir / "mixed.txt", FileEncoding::Utf8),
              (std::vector<std::string>{"a", "b", "", "c\rd", "last"}));
    dir.put("empty.txt", "");
    // An empty file has no lines at all, rather than one empty line.
    EXPECT_TRUE(readAll(dir / "empty.txt").empty());
    dir.put("bad.txt", "ok\r\n\xFF\xFF\r\n");
    LineFile f(dir / "bad.txt", OpenMode::Read);
    EXPECT_EQ(f.readLine(), "ok");
    // The faulty line is used up although it throws, so the next read goes on behind it and finds
    // the end.
    EXPECT_THROW(f.readLine(), text::EncodingError);
    EXPECT_EQ(f.readLine(), std::nullopt);
}

TEST(FilesLineFile, AppendAddsToTheEnd) {
    TempDir dir;
    {
        LineFile f(dir / "log.txt", OpenMode::Append);  // created when missing
        f.writeLine("一");
        f.close();
    }
    {
        LineFile f(dir / "LOG.txt", OpenMode::Append);
        f.writeLine("二");
        EXPECT_THROW(f.writeLine("😀"), text::EncodingError);  // that line alone is lost
        f.writeLine("三");
        f.close();
    }
    EXPECT_EQ(readAll(dir / "log.txt"), (std::vector<std::string>{"一", "二", "三"}));
}

// A disk that fills in the middle of a line (here a file size limit, which
// cuts the write short the same way) leaves the earlier lines and no torn one.
TEST(FilesLineFile, AppendOnAFullDiskWritesWholeLinesOrNothing) {
    TempDir dir;
    dir.put("log.txt", "abc\r\n");
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ would end the process; when it is ignored, the write fails
    // with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The file already holds 5 bytes, so 3 remain. The soft limit alone is lowered, because a
    // process may raise it again up to the hard limit.
    small.rlim_cur = 8;  // room for "中" and half of "文"
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        LineFile f(dir / "log.txt", OpenMode::Append);
        EXPECT_THROW(f.writeLine("中文字"), FileError);
    }
    // The limit holds for the whole process, so it is lifted before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(dir.get("log.txt"), "abc\r\n");
}

TEST(FilesLineFile, FailedReplacementLeavesTheOldFile) {
    TempDir dir;
    dir.put("report.txt", "old\r\n");
    {
        LineFile f(dir / "report.txt", OpenMode::Replace);
        f.writeLine("new");
        EXPECT_THROW(f.writeLine("表情😀"), text::EncodingError);
        // A line that could not be written spoils the whole replacement: close refuses it, and the
        // old content stays.
        EXPECT_THROW(f.close(), FileError);
    }
    {
        LineFile f(dir / "report.txt", OpenMode::Replace);
        // Destroying the object without close also abandons the replacement, though no line
        // failed.
        f.writeLine("dropped without close");
    }
    EXPECT_EQ(dir.get("report.txt"), "old\r\n");
    EXPECT_EQ(dir.count(), 1u);
}

TEST(FilesLineFile, HandleCallsReturnTheOriginalCodes) {
    TempDir dir;
    LineFiles files;
    EXPECT_EQ(files.open(dir / "missing.txt", OpenMode::Read), -1);
    EXPECT_EQ(files.open(dir / "no/folder.txt", OpenMode::Replace), -1);
    EXPECT_FALSE(files.lastError().empty());

    const long w = files.open(dir / "out.txt", OpenMode::Replace);
    ASSERT_GT(w, 0);
    // The count is again in GBK bytes: two characters of two bytes and two letters.
    EXPECT_EQ(files.write(w, "成果ab"), 6);
    EXPECT_EQ(files.write(w, ""), 0);
    std::string line;
    EXPECT_EQ(files.read(w, line), -1);  // not open for reading
    EXPECT_EQ(files.close(w), 1);
    // A closed handle is no longer known, so closing or writing through it gives -1.
    EXPECT_EQ(files.close(w), -1);
    EXPECT_EQ(files.write(w, "x"), -1);

    const long r = files.open(dir / "OUT.TXT", OpenMode::Read);
    ASSERT_GT(r, 0);
    EXPECT_NE(r, w);
    EXPECT_EQ(files.read(r, line), 6);
    EXPECT_EQ(line, "成果ab");
    // An empty line returns 0 and the end of the file -100, so a reading loop must not stop at 0.
    EXPECT_EQ(files.read(r, line), 0);
    EXPECT_EQ(line, "");
    EXPECT_EQ(files.read(r, line), -100);
    EXPECT_EQ(files.close(r), 1);

    const long bad = files.open(dir / "bad.txt", OpenMode::Replace);
    EXPECT_EQ(files.write(bad, "😀"), -1);
    // The failed write makes close fail too, and the target is never created.
    EXPECT_EQ(files.close(bad), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.txt"));
}

} // namespace
} // namespace tovu::files
