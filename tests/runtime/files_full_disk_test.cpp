// A full disk under every writer: the failure keeps the system's error
// number, its text starts with the reason in Chinese, and no part of a file
// is left behind.
#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/files/atomic_file.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"
#include "runtime/office/writers.h"
#include "runtime/office/zip_package.h"
#include "support/small_disk.h"

namespace tovu {
namespace {

// EDQUOT counts as a full disk like ENOSPC, since a used-up quota also leaves no room. Codes
// without a reason of their own, EIO and 0 here, give an empty one.
TEST(FilesFullDisk, TheErrorNumberNamesTheReason)
{
    struct Case {
        int code;
        bool full;
        const char* reason;
    } cases[] = {
        {ENOSPC, true, "磁盘空间不足"}, {EDQUOT, true, "磁盘空间不足"}, {EACCES, false, "没有写入权限"},
        {EPERM, false, "没有写入权限"}, {EROFS, false, "磁盘只读"},      {ENOENT, false, "文件夹不存在"},
        {EIO, false, ""},               {0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(files::diskFull(c.code), c.full);
        EXPECT_EQ(files::writeFailureReason(c.code), c.reason);
        const std::string library = "cannot write /x/TJBB370.DBF: some reason";
        // The reason goes in front of the library's message, joined by a full-width colon; without
        // a reason the message stays as it is and gets no colon.
        EXPECT_EQ(files::writeFailureText(c.code, library), *c.reason ? std::string(c.reason) + "：" + library : library);
    }
}

TEST(FilesFullDisk, EveryWriterOnAFullDiskSaysSo)
{
    test::SmallDisk disk;
    // Where the small disk cannot be mounted the test is skipped with the cause, not failed.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    disk.fill();
    // True when the filler is the single entry on the disk. This also catches temporary files
    // under other names, not just a half-written target.
    const auto onlyFiller = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(disk.path())) names.push_back(e.path().filename());
        return names == std::vector<std::string>{"filler"};
    };

    office::Table table;
    table.columns = {{"mc", office::ColumnType::String, 40, 0, "名称"}, {"hj", office::ColumnType::Number, 0, 0, ""}};
    for (int i = 0; i < 200; ++i) table.rows.push_back({Value("成果名称" + std::to_string(i * 7919)), Value(i)});
    const std::pair<office::FileForm, const char*> forms[] = {
        {office::FileForm::Excel, "x.xlsx"}, {office::FileForm::Dbase3, "x.dbf"}, {office::FileForm::Csv, "x.csv"},
        {office::FileForm::Text, "x.txt"},   {office::FileForm::Wks, "x.wks"},    {office::FileForm::Dif, "x.dif"},
    };
    for (const auto& [form, name] : forms) {
        SCOPED_TRACE(name);
        const office::Status st = office::saveTable(table, (disk.path() / name).string(), form, true);
        // The system's error number has to pass through each format's writer into the Status.
        // rfind with position 0 tests whether the message starts with the reason.
        EXPECT_FALSE(st.ok());
        EXPECT_TRUE(files::diskFull(st.code())) << st.code() << " " << st.error();
        EXPECT_EQ(st.error().rfind("磁盘空间不足：", 0), 0u) << st.error();
        EXPECT_TRUE(onlyFiller());
    }
    // For the bare zip writer the error number is checked, but not the wording.
    const office::Status zipped = office::writeZip((disk.path() / "p.zip").string(), {{"a.txt", std::string(20000, 'a')}});
    EXPECT_FALSE(zipped.ok());
    EXPECT_TRUE(files::diskFull(zipped.code())) << zipped.code() << " " << zipped.error();
    EXPECT_TRUE(onlyFiller());
    // AtomicFile reports by exception, and opening, writing or committing may each be the step
    // that fails. If none of them throws, ADD_FAILURE is reached; an exception of another type is
    // not caught here and fails the test as well.
    try {
        files::AtomicFile f(disk.path() / "a.ini");
        f.write("[a]\r\nk=v\r\n");
        f.commit();
        ADD_FAILURE() << "written to a full disk";
    } catch (const files::FileError& e) {
        EXPECT_TRUE(files::diskFull(e.code())) << e.code() << " " << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("磁盘空间不足：", 0), 0u) << e.what();
    }
    EXPECT_TRUE(onlyFiller());
    std::string why;
    // The profile call returns -1 and hands the same worded reason back through its last argument.
    // The INI file did not exist before and must not appear.
    EXPECT_EQ(files::setProfileString(disk.path() / "tovu10.INI", "TjReport", "Year", "2021", &why), -1);
    EXPECT_EQ(why.rfind("磁盘空间不足：", 0), 0u) << why;
    EXPECT_TRUE(onlyFiller());
}

} // namespace
} // namespace tovu
