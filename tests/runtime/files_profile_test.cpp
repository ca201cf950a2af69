#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"

#include "files_tempdir.h"

#include <gtest/gtest.h>

namespace tovu::files {
namespace {

using tovu::testing::TempDir;

const std::string kSettings =
    "; tovu settings\r\n"
    "[sjdr]\r\n"
    "sjdrid=1\r\n"
    "Lauto = 0 \r\n"
    "empty=\r\n"
    "quoted=\" a \"\r\n"
    "\r\n"
    "; statistics\r\n"
    "[TjReport]\r\n"
    "Year=2004\r\n"
    "[sjdr]\r\n"
    "later=ignored\r\n";

TEST(FilesProfile, ReadsWithDefaultsAndWithoutRegardToCase) {
    TempDir dir;
    dir.put("tovu10.INI", kSettings);
    const auto file = dir / "tovu10.ini";  // the name differs in case from the file
    struct Case {
        const char *section, *key, *want;
    } cases[] = {
        {"sjdr", "sjdrid", "1"},
        {"SJDR", "LAUTO", "0"},        // blanks around the value dropped
        {"sjdr", "empty", ""},         // present but empty: not the default
        {"sjdr", "quoted", " a "},     // one pair of quotes removed
        {"tjreport", "year", "2004"},
        {"sjdr", "later", "dflt"},     // a repeated section does not count
        {"sjdr", "Year", "dflt"},      // a key of another section
        {"none", "sjdrid", "dflt"},
        {"sjdr", "none", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profileString(file, c.section, c.key, "dflt"), c.want) << c.section << "/" << c.key;
    EXPECT_EQ(profileString(dir / "missing.ini", "sjdr", "sjdrid", "0"), "0");
    EXPECT_EQ(profileString(dir.path(), "sjdr", "sjdrid", "0"), "0");  // a folder, not a file
}

TEST(FilesProfile, WriteKeepsEveryOtherLine) {
    TempDir dir;
    dir.put("tovu10.INI", kSettings);
    const auto file = dir / "TOVU10.ini";

    ASSERT_EQ(setProfileString(file, "SJDR", "lauto", "1"), 1);
    std::string want = kSettings;
    want.replace(want.find("Lauto = 0 "), 10, "Lauto = 1");
    EXPECT_EQ(dir.get("tovu10.INI"), want);

    ASSERT_EQ(setProfileString(file, "tjreport", "Month", "12"), 1);  // new key after the last key
    want.insert(want.find("Year=2004\r\n") + 11, "Month=12\r\n");
    EXPECT_EQ(dir.get("tovu10.INI"), want);

    ASSERT_EQ(setProfileString(file, "新节", "键", "值"), 1);  // new section at the end
    want += "[新节]\r\n键=值\r\n";
    EXPECT_EQ(dir.get("tovu10.INI"), want);
    EXPECT_EQ(profileString(file, "新节", "键", ""), "值");

    EXPECT_EQ(dir.count(), 1u);  // one file, whatever the case of its name
}

TEST(FilesProfile, CreatesFilesAndKeepsLineEnds) {
    TempDir dir;
    ASSERT_EQ(setProfileString(dir / "tovu9.ini", "sjdr", "sjdrid", "0"), 1);
    EXPECT_EQ(dir.get("tovu9.ini"), "[sjdr]\r\nsjdrid=0\r\n");

    dir.put("lf.ini", "[a]\nx=1");  // LF ends, last line unended
    ASSERT_EQ(setProfileString(dir / "lf.ini", "a", "y", "2"), 1);
    EXPECT_EQ(dir.get("lf.ini"), "[a]\nx=1\ny=2\n");

    dir.put("header.ini", "[a]");
    ASSERT_EQ(setProfileString(dir / "header.ini", "A", "k", "v"), 1);
    EXPECT_EQ(dir.get("header.ini"), "[a]\r\nk=v\r\n");
}

// CR LF, LF and a lone CR all end a line, on reading and on writing; a new
// line ends as the file's first one does.
TEST(FilesProfile, EveryKindOfLineEndIsRead) {
    auto withEnds = [](std::string text, const std::string& end) {
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + end.size()))
            text.replace(at, 2, end);
        return text;
    };
    TempDir dir;
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        const std::string settings = withEnds(kSettings, end);
        dir.put("ends.ini", settings);
        EXPECT_EQ(profileString(dir / "ends.ini", "sjdr", "lauto", ""), "0");
        EXPECT_EQ(profileString(dir / "ends.ini", "sjdr", "quoted", ""), " a ");
        EXPECT_EQ(profileString(dir / "ends.ini", "tjreport", "year", ""), "2004");
        EXPECT_EQ(profileString(dir / "ends.ini", "sjdr", "later", "dflt"), "dflt");
        ASSERT_EQ(setProfileString(dir / "ends.ini", "tjreport", "Month", "12"), 1);
        std::string want = settings;
        want.insert(want.find("Year=2004" + end) + 9 + end.size(), "Month=12" + end);
        EXPECT_EQ(dir.get("ends.ini"), want);
    }
    // Mixed ends, each kept; the new line takes the first line's.
    dir.put("mixed.ini", "[host]\rdatabase=a\r\nusertype=1\n");
    EXPECT_EQ(profileString(dir / "mixed.ini", "host", "database", ""), "a");
    EXPECT_EQ(profileString(dir / "mixed.ini", "host", "usertype", ""), "1");
    ASSERT_EQ(setProfileString(dir / "mixed.ini", "host", "k", "v"), 1);
    EXPECT_EQ(dir.get("mixed.ini"), "[host]\rdatabase=a\r\nusertype=1\nk=v\r");
}

TEST(FilesProfile, GbkFilesStayGbk) {
    TempDir dir;
    const std::string gbk = text::toGbk("; 设置\r\n[单位]\r\n名称=科技厅\r\n");
    dir.put("gbk.ini", gbk);
    EXPECT_EQ(profileString(dir / "gbk.ini", "单位", "名称", ""), "科技厅");

    ASSERT_EQ(setProfileString(dir / "gbk.ini", "单位", "代码", "成果"), 1);
    EXPECT_EQ(dir.get("gbk.ini"), gbk + text::toGbk("代码=成果\r\n"));

    // A value GBK cannot hold: refused, the file unchanged.
    EXPECT_EQ(setProfileString(dir / "gbk.ini", "单位", "名称", "😀"), -1);
    EXPECT_EQ(dir.get("gbk.ini"), gbk + text::toGbk("代码=成果\r\n"));
}

TEST(FilesProfile, Utf16FilesAreReadAndStayUtf16) {
    TempDir dir;
    // As a Windows editor saves it: little-endian with its byte-order mark.
    auto utf16 = [](const std::string& ascii_or_utf8, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        const std::u16string u = [&] {
            std::u16string r;
            for (size_t i = 0; i < ascii_or_utf8.size();) {
                const auto b = static_cast<unsigned char>(ascii_or_utf8[i]);
                if (b < 0x80) { r += char16_t(b); ++i; continue; }
                // three-byte characters only in this test
                r += char16_t(((b & 0x0F) << 12) | ((ascii_or_utf8[i + 1] & 0x3F) << 6) | (ascii_or_utf8[i + 2] & 0x3F));
                i += 3;
            }
            return r;
        }();
        for (char16_t c : u) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    };
    for (bool little : {true, false}) {
        const std::string text = "[host]\r\ndatabase=postgresql://clerk@dbhost/登记\r\n";
        dir.put("tovu.ini", utf16(text, little));
        EXPECT_EQ(settingsFileProblem(dir / "tovu.ini"), "");
        EXPECT_EQ(profileString(dir / "tovu.ini", "host", "database", ""), "postgresql://clerk@dbhost/登记");
        ASSERT_EQ(setProfileString(dir / "tovu.ini", "host", "usertype", "1"), 1);
        EXPECT_EQ(dir.get("tovu.ini"), utf16(text + "usertype=1\r\n", little));
    }
}

TEST(FilesProfile, AFileThatCannotBeReadIsSaidSo) {
    TempDir dir;
    EXPECT_EQ(settingsFileProblem(dir / "missing.ini"), "");
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_NE(settingsFileProblem(dir / "folder.ini"), "");
    std::string noise;
    for (int i = 0; i < 256; ++i) noise += static_cast<char>((i * 167 + 13) & 0xFF);
    dir.put("noise.ini", noise);
    EXPECT_NE(settingsFileProblem(dir / "noise.ini"), "");
    dir.put("utf16-without-mark.ini", std::string("[\0h\0]\0", 6));
    EXPECT_NE(settingsFileProblem(dir / "utf16-without-mark.ini"), "");
    dir.put("gbk.ini", text::toGbk("[单位]\r\n名称=科技厅\r\n"));
    EXPECT_EQ(settingsFileProblem(dir / "gbk.ini"), "");
}

TEST(FilesProfile, RefusesWhatWouldCorruptTheFile) {
    TempDir dir;
    dir.put("a.ini", kSettings);
    struct Case {
        const char *section, *key, *value;
        const char* why;  // what the refusal says
    } bad[] = {
        {"sjdr", "lauto", "1\r\n[evil]", "节名、键名或值中不能有换行"},
        {"sjdr", "a\nb", "1", "节名、键名或值中不能有换行"},
        {"sj]dr", "k", "1", "节名中不能有“]”"},
        {"sjdr", "k=v", "1", "键名中不能有“=”，也不能以“[”或“;”开头"},
        {"", "k", "1", "节名或键名为空"},
        {"sjdr", " ", "1", "节名或键名为空"},
        {"sjdr", "[evil]", "1", "键名中不能有“=”，也不能以“[”或“;”开头"},  // would read back as a section header
        {"sjdr", " [k", "1", "键名中不能有“=”，也不能以“[”或“;”开头"},
        {"sjdr", ";k", "1", "键名中不能有“=”，也不能以“[”或“;”开头"},      // would read back as a comment
    };
    for (const auto& c : bad) {
        std::string why;
        EXPECT_EQ(setProfileString(dir / "a.ini", c.section, c.key, c.value, &why), -1) << c.key;
        EXPECT_EQ(why, c.why) << c.key;
    }
    EXPECT_EQ(dir.get("a.ini"), kSettings);
    std::string why;
    EXPECT_EQ(setProfileString(dir / "nofolder/a.ini", "s", "k", "v", &why), -1);
    EXPECT_EQ(why.rfind("文件夹不存在：", 0), 0u) << why;
    // A GBK file cannot hold every character.
    dir.put("g.ini", "[s]\r\nk=\xB3\xC9\xB9\xFB\r\n");
    EXPECT_EQ(setProfileString(dir / "g.ini", "s", "k", "\xF0\x9F\x98\x80", &why), -1);
    EXPECT_EQ(why, "值中有这个文件的编码（GBK）不能表示的字符");
    EXPECT_EQ(dir.count(), 2u);  // no temporary left behind
}

} // namespace
} // namespace tovu::files
