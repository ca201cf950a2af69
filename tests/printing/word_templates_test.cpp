// The shipped registration-form templates against the bookmarks the export
// writes, and a filled form read back with python3-docx.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/office/wordproc.h"
#include "runtime/text/gbk.h"
#include "support/office_test_support.h"

namespace tovu::office {
namespace {

using test::readDocx;
using test::ScratchDir;

// The number of rows the forms have for each list. Granted and applied patents share one
// numbering: 1 to 10 for the granted, and from kAppliedFirst, 11, to 20 for the applied.
// kAppliedFirst must therefore stay above kPatents, or the two ranges would overlap.
constexpr int kPersons = 15, kCommittee = 15, kUnits = 10, kPatents = 10, kAppliedFirst = 11;

// Cuts a list of names at its spaces. Several spaces in a row give no empty names.
std::vector<std::string> split(const char* words)
{
    std::vector<std::string> out;
    std::string w;
    for (const char* p = words;; ++p) {
        // The end of the string counts as a separator too, so the last word is stored before the
        // loop ends.
        if (*p == ' ' || *p == '\0') {
            if (!w.empty()) out.push_back(w);
            w.clear();
            if (!*p) break;
        } else {
            w += *p;
        }
    }
    return out;
}

// What one shipped template must contain: its printed form number and category line, and the
// bookmarks that occur once. The numbered list bookmarks are the same for both forms apart from
// the patents, so a flag is enough for those.
struct FormTemplate {
    const char* file;
    const char* formNumber;
    const char* categoryLine;
    const char* plain;  // the single-row sections' bookmarks
    bool patents;
};

// The pieces of each name list are joined by the compiler, so a piece needs a space at its end
// before the next one. Without it item_120 and item_12 would run together into one name.
const FormTemplate kTemplates[] = {
    {"djbmby.dotx", "CG002", "（应用技术类科技成果）",
     "item_128 brq erq item_121yy item_121mm item_121dd item_120 "
     "item_12 item_12_1 item_124_1 item_125 item_125_1 item_14 item_16 item_2 item_3 item_3c item_127 item_142 "
     "item_143 item_141 item_144 item_145 item_149 item_15 item_15_1 item_142_1 item_142_2 item_142_3 item_148 "
     "item_243 item_244 item_127_1 item_13_1 zlxxxcy item_123 item_201 item_126 ktlydw djrq_yy djrq_mm djrq_dd "
     "item_120a item_128a nf cgtxxs_bzh cgtxxs_bzmc "
     "item_32 item_32_1 item_34 item_45 item_300 item_304 item_305 item_306 item_161 item_153 item_150 item_162 "
     "item_130 item_21 item_22 item_52 item_53 item_154 item_51_1 item_51_2 item_51_3 item_151_1 item_152_1 "
     "zwzhxyzsr hzzhsr jirgzj item_51 tyyyfl hzzhfs patent_type item_52_a item_52_b item_53_a item_53_b yyxg "
     "zhzfzc zytj dwzhzczc zhjlbc yfryzt "
     "item_37 item_38 item_40 item_64 item_60 item_63 item_41 item_61 item_41_2 item_163 item_420 tlinkman "
     "tlinkmantel tlinkmanemail item_62 item_9 item_9c zhxqyx ncqzhfs item_33 tyshxydm",
     true},
    {"djbmbrj.dotx", "CG001", "（基础理论、软科学类科技成果）",
     "item_128 brq erq item_121yy item_121mm item_121dd item_120 "
     "item_12 item_12_1 item_125 item_2 item_3 item_3c item_14 item_127 item_200 item_15 item_15_1 item_149 "
     "item_148 item_141 item_142 item_142_1 item_142_2 item_142_3 item_143 item_144 item_243 item_244 item_145 "
     "item_127_1 item_13_1 zlxxxcy item_210 item_201 item_126 ktlydw djrq_yy djrq_mm djrq_dd item_120a item_128a nf "
     "item_21 item_130 item_34 item_22 item_33 "
     "item_9 item_9c item_37 item_38 item_40 item_64 item_60 item_63 item_41 item_61 item_41_2 item_163 item_420 "
     "tlinkman tlinkmantel tlinkmanemail item_62 tyshxydm",
     false},
};

// Adds column_number for each column and row. With first 11 and count 10 the numbers run from 11
// to 20.
void addRows(std::set<std::string>& names, const char* columns, int first, int count)
{
    for (const std::string& c : split(columns)) {
        for (int n = first; n < first + count; ++n)
            names.insert(c + "_" + std::to_string(n));
    }
}

// Every name the export writes into the template.
std::set<std::string> expectedNames(const FormTemplate& t)
{
    std::set<std::string> names;
    for (const std::string& n : split(t.plain))
        names.insert(n);
    // Nine columns by 15 persons make 135 names. A column added to a list in the export has to be
    // added here and in both templates.
    addRows(names, "item_187 item_180 item_181 item_182 item_183 item_184 item_185 item_186 item_188", 1, kPersons);
    addRows(names, "item_192 item_193 item_195 item_196 item_197 item_198 item_191", 1, kCommittee);
    addRows(names, "item_176 item_170 item_171 item_172 item_173 item_174", 1, kUnits);
    // Both calls use the same two columns and differ in the row range, which gives patent_no_1 to
    // patent_no_20 without a gap.
    if (t.patents) {
        addRows(names, "patent_no patent_nam", 1, kPatents);
        addRows(names, "patent_no patent_nam", kAppliedFirst, kPatents);
    }
    return names;
}

// Points at the templates in the project's data folder, so the tests read the shipped files and
// not copies.
std::string templatePath(const char* file)
{
    return (std::filesystem::path(TOVU_DATA_DIR) / "templates" / file).string();
}

// Compares the bookmarks in both directions: a missing one would stop or shorten an export, and an
// extra one would stay unfilled on the form.
TEST(WordTemplates, HoldEveryBookmarkTheExportWritesOnce)
{
    for (const FormTemplate& t : kTemplates) {
        SCOPED_TRACE(t.file);
        WordDocument doc = WordDocument::fromTemplate(templatePath(t.file));
        const std::vector<std::string> names = doc.bookmarkNames();
        // Bookmark names match without regard to case, so no two may differ by case only.
        std::set<std::string> folded;
        // insert() reports false when the upper-case name is already present. This has to look at
        // the list itself, because the sets built next would swallow an exact repeat.
        for (const std::string& n : names)
            EXPECT_TRUE(folded.insert(text::upper(n)).second) << "twice: " << n;
        // std::set keeps the names sorted, which set_difference requires of both inputs.
        const std::set<std::string> have(names.begin(), names.end()), want = expectedNames(t);
        std::vector<std::string> missing, extra;
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
        // Comparing with an empty list, and not just testing the size, makes a failure print the
        // names concerned.
        EXPECT_EQ(missing, std::vector<std::string>{});
        EXPECT_EQ(extra, std::vector<std::string>{});
        // The list after the last row has no bookmark: the run stops there.
        EXPECT_FALSE(doc.hasBookmark("item_180_" + std::to_string(kPersons + 1)));
        // 11 + 10 = 21 is the first patent number without a place.
        EXPECT_FALSE(doc.hasBookmark("patent_no_" + std::to_string(kAppliedFirst + kPatents)));
    }
}

// Fills each template completely, saves it and has another library read it, so that the check does
// not rest on the code that wrote the file.
TEST(WordTemplates, FilledFormReadsBackAsADocument)
{
    ScratchDir dir;
    for (const FormTemplate& t : kTemplates) {
        SCOPED_TRACE(t.file);
        // python3-docx opens documents only: the template as shipped is refused.
        EXPECT_NE(readDocx(templatePath(t.file)).error, "");

        WordDocument doc = WordDocument::fromTemplate(templatePath(t.file));
        std::map<std::string, std::string> written;
        // Each bookmark receives its own name in brackets, so a text that lands in the wrong place
        // shows where it belongs.
        for (const std::string& n : doc.bookmarkNames())
            written[n] = "〔" + n + "〕";
        // Replaces the marker of this one bookmark with two lines, to check that a line break
        // survives saving and reading.
        written["item_13_1"] = "第一段\n第二段";
        for (const auto& [name, text] : written)
            doc.setBookmarkText(name, text);
        const std::string out = dir.file(std::string(t.file) + ".docx");
        doc.saveAs(out);

        const test::DocxContent back = readDocx(out);
        ASSERT_EQ(back.error, "");
        // The maps must agree completely, so a bookmark that was lost, added or given another's
        // text fails here.
        EXPECT_EQ(back.bookmarks, written);
        const auto& p = back.paragraphs;
        // find() compares whole paragraphs, so the bracketed item_9c must stand in a paragraph of
        // its own and the form number directly after its caption.
        for (std::string line : {std::string("科技成果登记表"), std::string(t.categoryLine),
                                 std::string("表    号：") + t.formNumber, std::string("〔item_9c〕")})
            EXPECT_NE(std::find(p.begin(), p.end(), line), p.end()) << line;
        // Texts sit in their captioned cells and lines.
        EXPECT_NE(std::find(p.begin(), p.end(), "登记日期：〔djrq_yy〕年〔djrq_mm〕月〔djrq_dd〕日"), p.end());
        // The three parts of the date must share one paragraph with the printed 年, 月 and 日 between
        // them.
        EXPECT_NE(std::find(p.begin(), p.end(), "〔item_121yy〕年〔item_121mm〕月〔item_121dd〕日"), p.end());
    }
}

} // namespace
} // namespace tovu::office
