// The shipped report templates: every line is captioned with what its tally
// key counts. A key "column=code" counts the records holding that code, so
// the caption names the code's entry in the code table; any other key counts
// or sums one record column, whose meaning the caption names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "shared/install.h"
#include "support/db_backends.h"

using namespace tovu;

namespace {

// The record columns the templates sum or count, with a word of their meaning
// as the record forms name it.
const std::map<std::string, std::string> kColumnMeaning = {
    {"cgzs", "成果总数"},           {"item_51_3", "已授权专利"},   {"item_149", "经费实际投入额"},
    {"item_141", "国家投入"},       {"item_148", "部门投入"},       {"item_142", "地方投入"},
    {"item_143", "基金投入"},       {"item_144", "自有资金"},       {"item_243", "银行贷款"},
    {"item_244", "国外资金"},       {"item_145", "其他"},           {"zwzhxyzsr_hj", "转化项数"},
    {"zwzhxyzsr", "自我转化收入"},  {"item_151_1", "净利润"},       {"item_152_1", "实交税金"},
    {"item_153", "出口创汇"},       {"item_154", "节约资金"},       {"hzzhsr", "合作转化收入"},
    {"jirgzj", "技术入股"},         {"item_150", "技术转让与许可"}, {"item_162", "知识产权"},
};

// The caption without its indent, and without the heading in front of a
// full-width colon ("未应用：资金问题" names the code 资金问题).
std::string bare(std::string caption)
{
    caption.erase(0, caption.find_first_not_of(' '));
    const std::string colon = "：";
    if (auto at = caption.rfind(colon); at != std::string::npos && at + colon.size() < caption.size())
        caption.erase(0, at + colon.size());
    return caption;
}

class ReportTemplateDbTest : public test::DbTest {};

TEST_P(ReportTemplateDbTest, EveryLineIsCaptionedWithWhatItsKeyCounts)
{
    if (IsSkipped()) return;
    std::string err;
    ASSERT_TRUE(createRegister(db(), true, &err)) << err;
    ResultSet codes;
    ASSERT_EQ(db().query("SELECT zddm, xxdm, xxmc FROM zdxx", {}, codes), 0);
    // A code's names, whichever list of its column holds it (item_21 and item_21_l).
    std::map<std::pair<std::string, std::string>, std::set<std::string>> names;
    for (const auto& r : codes.rows) {
        std::string column = r[0].str();
        if (column.ends_with("_l")) column.resize(column.size() - 2);
        std::string name = r[2].str();
        if (name.starts_with("*")) name.erase(0, 1);  // no longer offered, still the code's name
        names[{column, r[1].str()}].insert(name);
    }
    // Forms of intellectual property the earlier form counted, which the code
    // table no longer lists.
    names[{"item_51", "5"}].insert("植物新品种");
    names[{"item_51", "6"}].insert("集成电路布图设计");
    for (const char* table : {"tovu_report", "tovu_report_c"}) {
        ResultSet lines;
        ASSERT_EQ(db().query(std::string("SELECT xh, xmmc, tjtj FROM ") + table + " ORDER BY xh", {}, lines), 0);
        ASSERT_GT(lines.rows.size(), 100u) << table;
        for (const auto& l : lines.rows) {
            const std::string xh = l[0].str(), caption = l[1].str(), key = l[2].str();
            SCOPED_TRACE(std::string(table) + " " + xh + " " + caption + " " + key);
            if (key.empty()) continue;  // a balancing line, derived from others
            const auto eq = key.find('=');
            if (eq == std::string::npos) {
                const auto meaning = kColumnMeaning.find(key);
                ASSERT_NE(meaning, kColumnMeaning.end()) << "a key of no known column";
                EXPECT_NE(caption.find(meaning->second), std::string::npos);
                continue;
            }
            const std::string column = key.substr(0, eq), code = key.substr(eq + 1);
            if (code == "HJ") {  // the total of the column's lines
                EXPECT_NE(caption.find("合计"), std::string::npos);
                continue;
            }
            if (column == "item_182") continue;  // age bands, computed from the birth month
            const auto known = names.find({column, code});
            ASSERT_NE(known, names.end()) << "a code of no code table";
            EXPECT_TRUE(known->second.count(bare(caption))) << "the code is named " << *known->second.begin();
        }
    }
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(ReportTemplateDbTest);

}  // namespace
