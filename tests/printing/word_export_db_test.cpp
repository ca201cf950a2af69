// The registration form written into a word-processor document from the
// print window's 生成word文档, on the demo register: what each category writes
// where, the compositions and lists, and every failure leaving the window
// usable.
#include <filesystem>
#include <fstream>
#include <map>

#include "print_fixture.h"
#include "printing/w_tovu_print.h"

namespace print_test {

using Texts = std::vector<std::pair<std::string, std::string>>;

// The demo record of category 1 (2023000001/370), section by section.
const Texts kApplied = {
        {"item_12", "TP31"},
        {"item_124_1", "现代交通"},
        {"item_125", "交通运输、仓储和邮政业"},
        {"item_125_1", "原始性创新"},
        {"item_14", "智能温室;示例;科技成果"},
        {"item_16", "成熟应用阶段"},
        {"item_2", "国内领先"},
        {"item_3", "智能温室环境监测与控制装置"},
        {"item_3c", "智能温室环境监测与控制装置"},
        {"item_127", "370-2023-001"},
        {"item_142", "40.00"},
        {"item_144", "20.50"},
        {"item_149", "75.50"},
        {"item_15", "520401010-形式化方法"},
        {"item_142_1", "30.00"},
        {"item_142_2", "10.00"},
        {"item_243", "15.00"},
        {"item_127_1", "智能温室环境监测与控制装置项目"},
        {"item_13_1", "智能温室环境监测与控制装置的简要技术说明及应用前景（示例数据）。"},
        {"zlxxxcy", "生物"},
        {"item_123", "国家标准"},
        {"item_201", "与企业合作"},
        {"item_126", "地方计划"},
        {"ktlydw", "山东省科技成果登记中心（示例）"},
        {"djrq_yy", "2023"},
        {"djrq_mm", "3"},
        {"djrq_dd", "14"},
        {"item_128a", "山东省科技成果登记中心（示例）"},
        {"nf", "2023"},
        {"cgtxxs_bzh", "GB/T 00000-2023"},
        {"cgtxxs_bzmc", "智能温室环境技术规范（示例）"},
        {"item_32", "未应用"},
        {"item_32_1", "资金问题：贷款困难"},
        {"item_34", "2022.09.19"},
        {"item_130", "示例省科学技术厅"},
        {"item_21", "鉴定"},
        {"item_22", "评字[2022]第010号"},
        {"item_51_1", "未申请专利"},
        {"item_51_2", "0"},
        {"item_51_3", "0"},
        {"item_37", "山东省济南市示例路10号"},
        {"item_38", "250009"},
        {"item_40", "0531-87000009"},
        {"item_64", "山东省"},
        {"item_60", "www.example9.cn"},
        {"item_63", "教育部"},
        {"item_41", "李明"},
        {"item_61", "contact9@example.cn"},
        {"item_41_2", "13800000009"},
        {"item_420", "12370000MA00000010"},
        {"tlinkman", "吴敏"},
        {"tlinkmantel", "13900000009"},
        {"tlinkmanemail", "t9@example.cn"},
        {"item_62", "大专院校"},
        {"item_9", "示例省农业科学院"},
        {"item_9c", "示例省农业科学院"},
        {"zhxqyx", "有转化需求"},
        {"ncqzhfs", "技术转让"},
        {"tyshxydm", "91370000MA00000010X"},
        {"item_128", "山东省科技成果登记中心（示例）"},
        {"brq", "2020.10"},
        {"erq", "2022.09"},
        {"item_121yy", "2023"},
        {"item_121mm", "03"},
        {"item_121dd", "14"},
        {"item_187_1", "1"},
        {"item_187_2", "2"},
        {"item_180_1", "吴敏"},
        {"item_180_2", "徐斌"},
        {"item_181_1", "女"},
        {"item_181_2", "男"},
        {"item_182_1", "1992.10"},
        {"item_182_2", "1969.11"},
        {"item_183_1", "副高级"},
        {"item_183_2", "中级"},
        {"item_184_1", "博士"},
        {"item_184_2", "硕士"},
        {"item_185_1", "示例省农业科学院"},
        {"item_185_2", "示例省农业科学院"},
        {"item_186_1", "主要完成人，负责总体设计（示例数据）"},
        {"item_186_2", "主要完成人，负责关键技术（示例数据）"},
        {"item_188_1", "否"},
        {"item_188_2", "否"},
        {"item_192_1", "刘洋"},
        {"item_192_2", "陈静"},
        {"item_192_3", "杨帆"},
        {"item_193_1", "男"},
        {"item_193_2", "女"},
        {"item_193_3", "男"},
        {"item_195_1", "示例研究所"},
        {"item_195_2", "示例大学"},
        {"item_195_3", "示例省农业科学院"},
        {"item_196_1", "计算机科学"},
        {"item_196_2", "计算机科学"},
        {"item_196_3", "计算机科学"},
        {"item_197_1", "软件工程"},
        {"item_197_2", "软件工程"},
        {"item_197_3", "软件工程"},
        {"item_198_1", "院士"},
        {"item_198_2", "正高级"},
        {"item_198_3", "副高级"},
        {"item_191_1", "主任委员"},
        {"item_191_2", "副主任委员"},
        {"item_191_3", "委员"},
        {"item_176_1", "1"},
        {"item_170_1", "示例工程技术有限公司"},
        {"item_171_1", "山东省示例市示例路29号"},
        {"item_172_1", "266009"},
        {"item_173_1", "张伟"},
        {"item_174_1", "0532-88000009"},
};

// The demo record of category 3 (2023000002/370).
const Texts kTheory = {
        {"item_12", "G311"},
        {"item_2", "国内先进"},
        {"item_3", "海洋微生物多样性及其生态功能研究"},
        {"item_3c", "海洋微生物多样性及其生态功能研究"},
        {"item_14", "海洋微生;示例;科技成果"},
        {"item_127", "370-2023-002"},
        {"item_200", "非定向研究"},
        {"item_15", "520401020-程序理论"},
        {"item_149", "10.00"},
        {"item_142", "8.00"},
        {"item_142_1", "8.00"},
        {"item_144", "2.00"},
        {"item_127_1", "海洋微生物多样性及其生态功能研究项目"},
        {"item_13_1", "海洋微生物多样性及其生态功能研究的简要技术说明及应用前景（示例数据）。"},
        {"zlxxxcy", "高端装备制造"},
        {"item_210", "论文"},
        {"item_201", "与院校合作"},
        {"item_126", "部门计划"},
        {"ktlydw", "山东省科技成果登记中心（示例）"},
        {"djrq_yy", "2023"},
        {"djrq_mm", "4"},
        {"djrq_dd", "15"},
        {"item_128a", "山东省科技成果登记中心（示例）"},
        {"nf", "2023"},
        {"item_21", "评审"},
        {"item_130", "示例省科学技术厅"},
        {"item_34", "2022.08.20"},
        {"item_22", "评字[2022]第011号"},
        {"item_33", "不转让"},
        {"item_9", "示例工程技术有限公司"},
        {"item_9c", "示例工程技术有限公司"},
        {"item_37", "山东省济南市示例路11号"},
        {"item_38", "250010"},
        {"item_40", "0531-87000010"},
        {"item_64", "山东省"},
        {"item_60", "www.example10.cn"},
        {"item_63", "中国科学院"},
        {"item_41", "王芳"},
        {"item_61", "contact10@example.cn"},
        {"item_41_2", "13800000010"},
        {"item_420", "12370000MA00000011"},
        {"item_62", "独立科研机构"},
        {"tyshxydm", "91370000MA00000011X"},
        {"item_128", "山东省科技成果登记中心（示例）"},
        {"brq", "2020.11"},
        {"erq", "2022.08"},
        {"item_121yy", "2023"},
        {"item_121mm", "04"},
        {"item_121dd", "15"},
        {"item_187_1", "1"},
        {"item_187_2", "2"},
        {"item_187_3", "3"},
        {"item_180_1", "徐斌"},
        {"item_180_2", "孙悦"},
        {"item_180_3", "李明"},
        {"item_181_1", "男"},
        {"item_181_2", "女"},
        {"item_181_3", "男"},
        {"item_182_1", "1965.11"},
        {"item_182_2", "1972.12"},
        {"item_182_3", "1979.01"},
        {"item_183_1", "中级"},
        {"item_183_2", "中国科学院院士"},
        {"item_183_3", "正高级"},
        {"item_184_1", "硕士"},
        {"item_184_2", "大学本科"},
        {"item_184_3", "博士"},
        {"item_185_1", "示例工程技术有限公司"},
        {"item_185_2", "示例工程技术有限公司"},
        {"item_185_3", "示例工程技术有限公司"},
        {"item_186_1", "主要完成人，负责总体设计（示例数据）"},
        {"item_186_2", "主要完成人，负责关键技术（示例数据）"},
        {"item_186_3", "主要完成人，负责试验验证（示例数据）"},
        {"item_188_1", "否"},
        {"item_188_2", "否"},
        {"item_188_3", "否"},
        {"item_192_1", "陈静"},
        {"item_192_2", "杨帆"},
        {"item_192_3", "赵磊"},
        {"item_193_1", "男"},
        {"item_193_2", "女"},
        {"item_193_3", "男"},
        {"item_195_1", "示例大学"},
        {"item_195_2", "示例省农业科学院"},
        {"item_195_3", "示例工程技术有限公司"},
        {"item_196_1", "计算机科学"},
        {"item_196_2", "计算机科学"},
        {"item_196_3", "计算机科学"},
        {"item_197_1", "软件工程"},
        {"item_197_2", "软件工程"},
        {"item_197_3", "软件工程"},
        {"item_198_1", "院士"},
        {"item_198_2", "正高级"},
        {"item_198_3", "副高级"},
        {"item_191_1", "主任委员"},
        {"item_191_2", "副主任委员"},
        {"item_191_3", "委员"},
        {"item_176_1", "1"},
        {"item_170_1", "示例研究所"},
        {"item_171_1", "山东省示例市示例路30号"},
        {"item_172_1", "266010"},
        {"item_173_1", "刘洋"},
        {"item_174_1", "0532-88000010"},
};

// Drives the export through the print window's own button and reads back what reached the word
// processor. The tests change the demo register or the folder first, register the messages they
// expect with `ui`, then open the window and click. The recorder keeps the calls in order, so a
// test can check both the texts and the steps around them. Expectations have to be registered
// before the click that raises them.
class WordExportDbTest : public PrintDbTest {
protected:
    // Opens the print window on the record and clicks 生成word文档 with a
    // recording word processor (set up by `prepare`), then lets `after` look.
    void exportWith(int category, const std::string& item4,
                    const std::function<void(office::RecordingWordProcessor&)>& prepare,
                    const std::function<void(w_tovu_print&, office::RecordingWordProcessor&)>& after)
    {
        // The checks run inside this callback because the window and the recorder it owns are at
        // hand there. An ASSERT that fails in `after` leaves just that lambda, and the test goes
        // on behind it.
        openFrom<w_tovu_print>("cb_print", category, item4, [&](w_tovu_print& f) {
            auto owned = std::make_unique<office::RecordingWordProcessor>();
            // The reference is taken before the move, since `owned` is null afterwards. It stays
            // good while the window keeps this recorder, so `after` must not use `word` once it
            // has set another processor.
            office::RecordingWordProcessor& word = *owned;
            // Callers with nothing to set up pass nullptr, which makes an empty std::function.
            // Calling that would throw, hence the test.
            if (prepare) prepare(word);
            f.setWordProcessor(std::move(owned));
            f.cb_word.click();
            after(f, word);
        });
    }

    // The last text written to each bookmark.
    static std::map<std::string, std::string> lastTexts(const office::RecordingWordProcessor& word)
    {
        // Later writes to a bookmark replace earlier ones here, so the map shows the final state
        // of the document. A text that was written and then overwritten can be found in
        // bookmarkTexts() alone.
        std::map<std::string, std::string> m;
        for (const auto& [name, text] : word.bookmarkTexts()) m[name] = text;
        return m;
    }

    // After an export, good or failed, the window must accept input again and its status text must
    // be back to a single space, not an empty string.
    static void expectUsable(w_tovu_print& f)
    {
        EXPECT_TRUE(f.enabled());
        EXPECT_EQ(f.st_4.text(), " ");
    }

    // Full path of a file in the test's own application folder, which is where the exported
    // documents are expected.
    std::string app(const char* name) const { return (folder_ / "app" / name).string(); }
};

// Runs the unchanged demo records of categories 1 and 3, which use different templates, documents
// and sets of texts. A null `prepare` leaves the recorder as constructed, without a bookmark list.
TEST_P(WordExportDbTest, EachCategoryFillsItsTemplateAndSavesItsDocument)
{
    // One row for each form: the record to open, the template that must be opened, the document
    // that must be saved and the exact texts between them.
    struct Case {
        int category;
        const char* item4;
        const char* templateName;
        const char* document;
        const Texts* texts;
    };
    const Case cases[] = {
        {1, "2023000001", "djbmby.dotx", "djby.docx", &kApplied},
        {3, "2023000002", "djbmbrj.dotx", "djbrj.docx", &kTheory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        exportWith(c.category, c.item4, nullptr, [&](w_tovu_print& f, office::RecordingWordProcessor& word) {
            // Guards front() below, which is undefined on an empty list.
            ASSERT_FALSE(word.calls().empty());
            EXPECT_EQ(word.calls().front().step, "create");
            // Just the file name is compared, because the folder in front of it depends on where
            // the templates are installed.
            EXPECT_EQ(std::filesystem::path(word.calls().front().name).filename(), c.templateName);
            // The vectors are compared whole, so order, repeated writes and extra bookmarks count
            // as well as the texts. Moving a section in the export means moving its lines in
            // kApplied or kTheory too.
            EXPECT_EQ(word.bookmarkTexts(), *c.texts);
            const auto n = word.calls().size();
            // `n` is unsigned, so with fewer than three calls n - 3 would wrap round to a huge
            // index.
            ASSERT_GE(n, 3u);
            // Save, show and close must be the last three calls, in that order. The save call
            // carries the full path as its name and an empty text.
            EXPECT_EQ(word.calls()[n - 3], (office::RecordingWordProcessor::Call{"save", app(c.document), ""}));
            EXPECT_EQ(word.calls()[n - 2].step, "show");
            EXPECT_EQ(word.calls()[n - 1].step, "close");
            expectUsable(f);
            // Once the run is over, dw_2 is left on the data object of the last list, the one for
            // the cooperating units. A change to the order of the sections shows up here.
            EXPECT_EQ(f.dw_2.store().dataObjectName(), "d_djb_hzwcdw");
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

// Changes the demo record so that codes have to be joined with names and free text, then exports
// it twice. The first run checks the compositions and the patent numbering, the second a template
// with too few rows. The second run takes its bookmark names from the first, so the two cannot be
// swapped or separated.
TEST_P(WordExportDbTest, CompositionsNumbersAndListRowsOfAnAppliedRecord)
{
    // The demo code names are those the compositions compare with.
    db().execute("UPDATE tovu SET item_62 = '3', item_41_3 = '01', dwsx_qt_sm = '不用', item_163 = '1', "
                 "item_126 = '01;', gjkjjhfl = '2', gjkjjh = '99', gjkjjh_qt_sm = '省重点', item_142 = 12.5, "
                 "item_150 = 25, zytj = '1;9;', zytj_qt_sm = '网上', item_201 = '9', item_123 = '9', "
                 "cgtxxs_qt_sm_yy = '示范', tyyyfl = '2', tyyyfl2 = '22', item_121 = NULL, item_120 = '  ', "
                 "item_8 = '2019.01   至'"
                 " WHERE item_4 = '2023000001' AND item_dqdm = '370'");
    // The first person has no work unit, the second one; the first is 1b.
    db().execute("UPDATE cgwcr SET item_185 = NULL, item_183 = 'b' WHERE item_4 = '2023000001' AND item_dqdm = "
                 "'370' AND item_187 = 1");
    // Eleven granted patents and two applied ones.
    for (int i = 1; i <= 13; ++i) {
        // Rows 1 to 11 become granted patents G1 to G11 with state '2', and rows 12 and 13 become
        // applied ones with state '1'. Eleven is one more than the ten places the form has for
        // granted patents.
        const bool granted = i <= 11;
        // The applied patents are counted from one again: i = 12 gives 12 - 11 = 1, so its number
        // is A1 and its name 申请1.
        const std::string n = std::to_string(granted ? i : i - 11);
        db().execute("INSERT INTO zlqk (item_4, item_dqdm, item_no, patent_no, patent_name, patent_st) VALUES "
                     "('2023000001', '370', " + std::to_string(i) + ", '" + (granted ? "G" : "A") + n + "', '" +
                     (granted ? "授权" : "申请") + n + "', '" + (granted ? "2" : "1") + "')");
    }
    db().commit();

    // Granted patents may use numbers 1 to 10, as number 11 is the first place for applied ones.
    // The eleventh granted row therefore has to be reported and dropped. The recorder has no
    // bookmark list in this run, so the limit does not come from a missing name.
    ui.expectMessage("已授权专利：共11行，模板中没有第11行起的书签", "系统提示信息");
    std::vector<std::string> written;
    exportWith(1, "2023000001", nullptr, [&](w_tovu_print& f, office::RecordingWordProcessor& word) {
        const auto t = lastTexts(word);
        // Traces of the codes set above: item_62 '3' with item_41_3 '01' gives 企业：国有企业, and zytj
        // '1;9;' with the free text 网上 gives 协议定价;其他：网上. Code '9' in item_201 has no free text, so
        // nothing follows its colon. The null item_121 still writes three empty texts, whereas the
        // blank item_120 is not written. The amount 12.5 gets two decimals, but item_150 stays 25.
        const std::pair<const char*, const char*> expected[] = {
            {"item_62", "企业：国有企业"},
            {"item_163", "　科研转制企业"},
            {"item_126", "国家科技计划：国家其他科技计划（省重点）"},
            {"item_142", "12.50"},
            {"item_150", "25"},
            {"zytj", "协议定价;其他：网上"},
            {"item_201", "其他："},
            {"item_123", "其他应用技术：示范"},
            {"tyyyfl", "技术问题：成熟度不够"},
            {"item_121yy", ""},
            {"item_121mm", ""},
            {"item_121dd", ""},
            {"item_185_1", ""},
            {"item_185_2", "示例省农业科学院"},
            {"item_183_1", "中国工程院院士"},
            {"patent_no_1", "G1"},
            {"patent_nam_10", "授权10"},
            {"patent_no_11", "A1"},
            {"patent_nam_11", "申请1"},
            {"patent_no_12", "A2"},
        };
        for (const auto& [bookmark, text] : expected) {
            // Stops before at(), which would throw on a missing bookmark and hide its name from
            // the report.
            ASSERT_TRUE(t.count(bookmark)) << bookmark;
            EXPECT_EQ(t.at(bookmark), text) << bookmark;
        }
        // Parts of compositions, blank texts, a research period without its end
        // month and the eleventh granted patent reach no bookmark.
        for (const char* none : {"item_41_3", "dwsx_qt_sm", "gjkjjh", "gjkjjhfl", "gjkjjh_qt_sm", "tyyyfl2",
                                 "zytj_qt_sm", "item_120", "item_4", "patent_no_13", "item_8", "brq", "erq"})
            EXPECT_EQ(t.count(none), 0u) << none;
        // Goes through every write and not through `t`: had G11 gone to patent_no_11 first, A1
        // would have replaced it and the map would look right.
        for (const auto& [name, text] : word.bookmarkTexts()) {
            EXPECT_NE(text, "G11") << name;
            // Collects the names this run used. They serve as the bookmark list of the smaller
            // template in the second run.
            written.push_back(name);
        }
        expectUsable(f);
    });

    // A template with room for one person only: the second is skipped with a
    // warning and the document is saved all the same.
    std::erase_if(written, [](const std::string& n) { return n.starts_with("item_18") && n.ends_with("_2"); });
    // The message gives the total and the first row without a place: two persons, and room missing
    // from row 2 on. The names removed above are those of the person columns ending in _2, so row
    // 1 keeps its bookmarks.
    ui.expectMessage("成果完成人员名单：共2行，模板中没有第2行起的书签", "系统提示信息");
    exportWith(
        1, "2023000001", [&](office::RecordingWordProcessor& word) { word.withBookmarks(written); },
        [&](w_tovu_print& f, office::RecordingWordProcessor& word) {
            const auto t = lastTexts(word);
            // The first person must still be written, which shows that the run stops at the
            // missing row and does not drop the whole list.
            EXPECT_EQ(t.count("item_180_1"), 1u);
            EXPECT_EQ(t.count("item_180_2"), 0u);
            EXPECT_EQ(word.calls().back().step, "close");
            // Counted from the end, since the number of bookmark calls before it varies with the
            // data: save, show and close are the last three.
            EXPECT_EQ(word.calls()[word.calls().size() - 3].step, "save");
            expectUsable(f);
        });
    EXPECT_TRUE(uiDone(ui));
}

// Lets the export fail at three points: opening the template, writing a text and saving. Each case
// then clicks again in the same window with a fresh recorder, to prove that nothing of the failed
// run is left in the way.
TEST_P(WordExportDbTest, AFailedStepIsNamedAndLeavesTheWindowUsable)
{
    // `prepare` gets the window and not the recorder as in exportWith, because one of the failures
    // is set on the window itself. `named` is what the error message must tell the clerk.
    struct Case {
        const char* what;
        std::function<void(w_tovu_print&)> prepare;
        const char* named;
    };
    // A folder the test never creates. The lambda below holds this string by reference, so it has
    // to be declared before `cases` and live as long.
    const std::string none = (folder_ / "no-templates").string();
    const Case cases[] = {
        {"missing template", [&](w_tovu_print& f) { f.templateFolder = none; }, "djbmby.dotx"},
        {"missing bookmark",
         [](w_tovu_print& f) {
             // These are the first eight bookmarks the record writes, in the order of kApplied.
             // The ninth write, item_3c, is thus the first to find no bookmark, and its name is
             // the one to be reported.
             auto word = std::make_unique<office::RecordingWordProcessor>();
             word->withBookmarks({"item_12", "item_124_1", "item_125", "item_125_1", "item_14", "item_16", "item_2",
                                  "item_3"});
             f.setWordProcessor(std::move(word));
         },
         "item_3c"},
        {"refused save",
         [](w_tovu_print& f) {
             // The message is expected to carry the failed step in front of the reason, so "save"
             // and the text given here become "save: the file is open in another program".
             auto word = std::make_unique<office::RecordingWordProcessor>();
             word->failing("save", "the file is open in another program");
             f.setWordProcessor(std::move(word));
         },
         "save: the file is open in another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFrom<w_tovu_print>("cb_print", 1, "2023000001", [&](w_tovu_print& f) {
            c.prepare(f);
            ui.expectMessage(c.named, "错误");
            f.cb_word.click();
            expectUsable(f);
            // No document may stand under the final name after a failed run. This is checked in
            // each round, so the second click of an earlier round must not leave a file either.
            EXPECT_FALSE(std::filesystem::exists(app("djby.docx")));
            // The missing template case installs no recorder, so the window may hold another kind
            // of processor. The pointer form of the cast then gives null and the check is skipped.
            if (auto* word = dynamic_cast<office::RecordingWordProcessor*>(&f.wordProcessor())) {
                // A failure part way through must still close the document that was being filled.
                EXPECT_FALSE(word->open());
            }
            // The next click runs the export through.
            auto again = std::make_unique<office::RecordingWordProcessor>();
            auto& word = *again;
            f.setWordProcessor(std::move(again));
            // The template folder of the first case is not put back. The click is expected to
            // succeed all the same, because the processor is now a recorder.
            f.cb_word.click();
            EXPECT_EQ(word.calls().back().step, "close");
            EXPECT_EQ(word.calls()[word.calls().size() - 3].step, "save");
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(WordExportDbTest, AnExistingDocumentIsReplacedOnlyWhenTheClerkAgrees)
{
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the export looks for it.
    std::ofstream(app("djby.docx")) << "earlier";
    // Button 2 declines and button 1 agrees. Declining comes first and must leave the earlier file
    // alone, so that the question is asked again in the second round.
    for (int button : {2, 1}) {
        SCOPED_TRACE(button);
        ui.answer(button, "djby.docx已经存在，是否覆盖？", "系统提示信息");
        exportWith(1, "2023000001", nullptr, [&](w_tovu_print& f, office::RecordingWordProcessor& word) {
            // The question comes before any work: after a refusal not even the template has been
            // opened, and after consent there must be calls.
            EXPECT_EQ(word.calls().empty(), button == 2);
            if (button == 1) {
                EXPECT_EQ(word.calls()[word.calls().size() - 3].step, "save");
            }
            EXPECT_TRUE(f.enabled());
        });
    }
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(WordExportDbTest, ABlankFormIsRefusedAndAClearedOneSavesTheBareTemplate)
{
    // exportWith has already run one full export before this callback starts, so the recorder is
    // not empty here and the checks below have to allow for that.
    exportWith(1, "2023000001", nullptr, [&](w_tovu_print& f, office::RecordingWordProcessor& word) {
        // A marker text, different from the blank an export leaves behind. If it is still there
        // after the click, the refusal came before the status line was touched.
        f.st_4.setText("ready");
        f.cbx_blank.click();
        ui.expectMessage("对不起，空表不能生成word文档", "系统提示信息");
        f.cb_word.click();
        // The last call may be the close of the earlier export, but the refused click must not
        // have left a later step on the list.
        EXPECT_TRUE(word.calls().empty() || word.calls().back().step == "close");
        EXPECT_EQ(f.st_4.text(), "ready");
        EXPECT_TRUE(f.enabled());

        // A blank form whose box is cleared has no record: the unfilled
        // template is saved and shown.
        const auto before = word.calls().size();
        // A second click on the box clears it again. The record's keys are then emptied, which
        // leaves a form that is not marked blank but has no record to read.
        f.cbx_blank.click();
        f.item4.clear();
        f.dqdm.clear();
        f.cb_word.click();
        std::vector<std::string> steps;
        // Starts at `before` to leave out the calls of the first export.
        for (auto i = before; i < word.calls().size(); ++i) steps.push_back(word.calls()[i].step);
        // The exact list shows that no bookmark is written between create and save.
        EXPECT_EQ(steps, (std::vector<std::string>{"create", "save", "show", "close"}));
        expectUsable(f);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(WordExportDbTest);

} // namespace print_test
