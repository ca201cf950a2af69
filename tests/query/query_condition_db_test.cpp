// The query window's condition builder and value lists: clauses by field
// type, the insert buttons, and 查询 as the list's filter compared with the
// same condition in SQL.
#include "query_fixture.h"
#include "shared/structures.h"

namespace query_test {
namespace {

class QueryConditionDbTest : public QueryDbTest {};

// The clerk picks a field by its column name, an operator and a value
// (typed, or the value list's item), and presses 加入.
void addClause(w_query& q, const std::string& column, const std::string& op, const std::string& value)
{
    for (int i = 1; i <= q.ddlb_colname.totalItems(); ++i)
        if (w_query::fieldName(q.ddlb_colname.itemText(i)) == column) q.ddlb_colname.chooseItem(i);
    for (int i = 1; i <= q.ddlb_op.totalItems(); ++i)
        if (q.ddlb_op.itemText(i) == op) q.ddlb_op.chooseItem(i);
    // A value of the list is chosen; any other is typed (the list takes
    // typing when it has no items, which the fixture's code tables leave).
    const int listed = q.ddlb_data.findItem(value);
    if (listed > 0 && q.ddlb_data.itemText(listed) == value) q.ddlb_data.chooseItem(listed);
    else {
        q.ddlb_data.setAllowEdit(true);
        q.ddlb_data.type(value);
    }
    q.cb_addbds.click();
}

TEST_P(QueryConditionDbTest, ClausesFollowTheFieldType)
{
    struct Case {
        const char* column;
        const char* op;
        const char* value;
        const char* clause;   // "" = refused
        const char* message;  // the refusal
    };
    const std::vector<Case> cases = {
        {"item_cglb", "=", "  1 ", R"(item_cglb="1")", ""},
        {"item_3", "<>", "'稻米'", "item_3<>'稻米'", ""},
        {"item_3", "=", "\"abc\"", "item_3=\"abc\"", ""},
        // A value is always one string constant: its quotes and tildes are
        // escaped, so it can neither end the constant nor add logic.
        {"item_3", "=", "\"abc", R"(item_3="~"abc")", ""},
        {"item_3", "=", R"(zz" Or "1"="1)", R"(item_3="zz~" Or ~"1~"=~"1")", ""},
        {"item_3", "=", R"("a" Or "b")", R"(item_3="~"a~" Or ~"b~"")", ""},
        {"item_3", "=", "a~b ~\"", R"(item_3="a~~b ~~~"")", ""},
        {"item_3", "包含", R"(x")>0 Or POS(item_3,")", R"(POS(item_3,"x~")>0 Or POS(item_3,~"")>0)", ""},
        {"item_121", ">=", R"(2003.05.01 ") Or ("1"="1)", "", "日期型字段, 请输入一个有效的日期！"},
        {"item_125", "包含", "01    农业", R"(POS(item_125,"01")>0)", ""},
        {"item_150", ">", "12.5", "item_150>12.5", ""},
        {"item_150", "包含", "1\"", "", "数值型字段, 操作符不可以是包含！"},
        {"item_150", "=", "1\"", "", "数值型字段, 不允许出现引号！"},
        {"item_150", "=", "12a", "", "数值型字段, 请输入一个数值！"},
        {"item_121", ">=", "2003.05.01", R"(item_121>=date("2003.05.01"))", ""},
        {"item_121", "=", "2003.13.01", "", "日期型字段, 请输入一个有效的日期！"},
        {"brq", ">=", "2003.5", R"(Mid(item_8,1,7)>="2003.05")", ""},
        {"erq", "<=", "2005.12", R"(Mid(item_8,13,7)<="2005.12")", ""},
        {"brq", "=", "yyyy.mm", "", "输入的数据yyyy.mm不是一个有效的日期年月！"},
        {"item_3", "=", "   ", "", "没输入值！"},
    };
    run([&](w_query& q) {
        search(q, "2019", "2021");
        for (const Case& c : cases) {
            q.cb_clsbds.click();
            if (*c.message) ui.expectMessage(c.message, "错误");
            addClause(q, c.column, c.op, c.value);
            EXPECT_EQ(q.mle_1.text(), c.clause) << c.column << " " << c.op << " " << c.value;
            if (*c.message) {
                EXPECT_TRUE(q.ddlb_data.hasFocus()) << c.column;
            }
        }
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryConditionDbTest, InsertButtonsCutAndClear)
{
    run([&](w_query& q) {
        search(q, "2019", "2021");
        addClause(q, "item_cglb", "=", "1");
        q.cb_and.click();
        q.cb_zkh.click();
        addClause(q, "item_dqdm", "=", "002");
        q.cb_or.click();
        addClause(q, "erq", "<=", "2019.12");
        q.cb_ykh.click();
        EXPECT_EQ(q.mle_1.text(), R"(item_cglb="1" And (item_dqdm="002" Or Mid(item_8,13,7)<="2019.12"))");
        // The clerk selects " And " and cuts it: one blank stands there.
        q.mle_1.selectText(14, 5);
        EXPECT_EQ(q.mle_1.selectedText(), " And ");
        q.cb_1.click();
        EXPECT_EQ(q.mle_1.text(), R"(item_cglb="1" (item_dqdm="002" Or Mid(item_8,13,7)<="2019.12"))");
        EXPECT_EQ(q.mle_1.selectedStart(), static_cast<long>(q.mle_1.text().size()));
        q.cb_clsbds.click();
        EXPECT_EQ(q.mle_1.text(), "");
        EXPECT_FALSE(q.cb_query.enabled());
    });
}

TEST_P(QueryConditionDbTest, QueryFiltersAsTheSameConditionInSql)
{
    ASSERT_EQ(db().execute("UPDATE tovu SET item_3 = ? WHERE item_4 = '2019000001'",
                           {Value(std::string(R"(甲"乙 ~ 'And' <>)"))}),
              0);
    ASSERT_EQ(db().commit(), 0);
    run([&](w_query& q) {
        search(q, "2019", "2021");
        addClause(q, "item_cglb", "=", "1");
        q.cb_and.click();
        q.cb_zkh.click();
        addClause(q, "item_dqdm", "=", "002");
        q.cb_or.click();
        addClause(q, "erq", "<=", "2019.12");
        q.cb_ykh.click();
        q.rb_remove.click();
        q.cb_query.click();
        // The list counts positions in bytes of GBK (the end month is bytes
        // 13 to 19); the databases count characters: the last seven.
        ResultSet sql;
        ASSERT_EQ(db().query("SELECT item_4 FROM tovu WHERE item_cglb = '1' AND (item_dqdm = '002' OR "
                             "substr(item_8, length(item_8) - 6, 7) <= '2019.12') ORDER BY item_4",
                             {}, sql),
                  0);
        db().rollback();
        std::vector<std::string> expected;
        for (auto& r : sql.rows) expected.push_back(r[0].str());
        EXPECT_EQ(keys(q), expected);
        EXPECT_EQ(expected, (std::vector<std::string>{"2019000001", "2020000002"}));
        EXPECT_EQ(q.rec_count, 2);
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(q.dw_1.getRow(), 2));
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "item_sjdr").str(), "1");

        // A malformed condition leaves the list as it is.
        q.cb_clsbds.click();
        addClause(q, "item_cglb", "=", "1");
        addClause(q, "item_cglb", "=", "2");
        ui.expectMessage("检索表达式错误！不能查询！", "提示");
        q.cb_query.click();
        EXPECT_EQ(q.dw_1.rowCount(), 2);
        EXPECT_EQ(q.rec_count, 2);

        // A condition no row meets, then 恢复 brings every row back.
        q.cb_clsbds.click();
        addClause(q, "item_3", "=", "没有这个成果");
        q.cb_query.click();
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");
        EXPECT_FALSE(q.cb_query.enabled());
        q.cb_reset.click();
        EXPECT_EQ(q.dw_1.rowCount(), 7);
        EXPECT_EQ(q.mle_1.text(), "");
        EXPECT_TRUE(q.cb_query.enabled());
        // 查询 on the empty condition is refused.
        ui.expectMessage("检索表达式错误！不能查询！", "提示");
        q.cb_query.click();
        EXPECT_EQ(q.dw_1.rowCount(), 7);

        // A value with the expression's own quotes, tilde and operators
        // matches only the record of that name, and never widens the list.
        for (const auto& [name, matches] : std::vector<std::pair<std::string, long>>{
                 {R"(zz" Or "1"="1)", 0}, {R"(甲"乙 ~ 'And' <>)", 1}, {"~\"", 0}}) {
            q.cb_clsbds.click();
            addClause(q, "item_3", "=", name);
            q.cb_query.click();
            EXPECT_EQ(q.dw_1.rowCount(), matches) << name << ": " << q.mle_1.text();
        }
        q.cb_reset.click();
        q.cb_clsbds.click();
        addClause(q, "item_3", "包含", R"("乙 ~)");
        q.cb_query.click();
        EXPECT_EQ(keys(q), (std::vector<std::string>{"2019000001"})) << q.mle_1.text();
        q.cb_reset.click();
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryConditionDbTest, ValueListsComeFromTheCodeTables)
{
    ASSERT_EQ(db().execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES "
                           "('item_21', '2', '验收', '2'), ('item_21', '1', '鉴定', '1'), ('item_21', '9', '*停用', '9'), "
                           "('item_21_l', '5', '评审', '1'), ('item_125', '01', '农业', '1')"),
              0)
        << db().sqlErrText();
    ASSERT_EQ(db().execute("INSERT INTO userid (unit_code, unit_name) VALUES ('001', '本单位')"), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("INSERT INTO userlist (unit_code, unit_name) VALUES ('002', NULL)"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    auto pick = [](w_query& q, const std::string& column) {
        for (int i = 1; i <= q.ddlb_colname.totalItems(); ++i)
            if (w_query::fieldName(q.ddlb_colname.itemText(i)) == column) q.ddlb_colname.chooseItem(i);
    };
    run([&](w_query& q) {
        // The first field is the unit: the own unit and the listed ones.
        EXPECT_EQ(q.ddlb_data.items(), (std::vector<std::string>{"001    本单位", "002     "}));
        pick(q, "item_21");
        EXPECT_EQ(q.ddlb_data.items(), (std::vector<std::string>{"1    鉴定", "2    验收"}));
        EXPECT_EQ(q.ddlb_data.text(), "1    鉴定");
        EXPECT_FALSE(q.ddlb_data.allowEdit());
        EXPECT_EQ(q.ddlb_op.text(), "=");
        pick(q, "item_125");
        EXPECT_EQ(q.ddlb_op.text(), "包含");
        pick(q, "brq");
        EXPECT_EQ(q.ddlb_op.text(), "=");  // an empty list resets the operator too
        EXPECT_TRUE(q.ddlb_data.items().empty());
        EXPECT_TRUE(q.ddlb_data.allowEdit());
        EXPECT_EQ(q.ddlb_data.text(), "yyyy.mm");
        q.ddlb_zblb.chooseItem(3);  // soft science has its own list
        pick(q, "item_21");
        EXPECT_EQ(q.ddlb_data.items(), (std::vector<std::string>{"5    评审"}));
    });
    // A failing read is reported, not a silently short list.
    ASSERT_EQ(db().execute("DROP TABLE lsbw"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    ui.expectMessage("取值列表未能读出", "错误");
    run([&](w_query& q) { pick(q, "item_63"); });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryConditionDbTest, ClassificationFieldsUseTheTreePicker)
{
    str_multifl seen;
    standIn("w_selectfl", [&](Window& w) {
        seen = std::any_cast<str_multifl>(app().message.PowerObjectParm);
        app().closeWithReturn(w, std::string("S-0"));
    });
    run([&](w_query& q) {
        for (int i = 1; i <= q.ddlb_colname.totalItems(); ++i)
            if (w_query::fieldName(q.ddlb_colname.itemText(i)) == "item_15") q.ddlb_colname.chooseItem(i);
        EXPECT_EQ(seen.fl1_dwname, "d_cdxx_xkfl1");
        EXPECT_EQ(seen.fl_label, "学科分类号");
        EXPECT_EQ(q.ddlb_data.text(), "S-0");
        EXPECT_TRUE(q.ddlb_data.allowEdit());
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(QueryConditionDbTest);

} // namespace
} // namespace query_test
