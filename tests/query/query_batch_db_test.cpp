// The query window's batch operations: delete with all child rows, merge
// into a work unit and the local registration numbers, each whole or not
// at all, also when a statement fails.
#include "query/w_djhmax_qr.h"
#include "query_fixture.h"

namespace query_test {
namespace {

class QueryBatchDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const Rec& r : fixtureRecords()) {
            const std::vector<Value> key{Value(r.item4), Value(r.dqdm)};
            for (const char* sql : {"INSERT INTO cgwcdw (item_4, item_dqdm, item_176) VALUES (?, ?, 1)",
                                    "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES (?, ?, 1, '张三')",
                                    "INSERT INTO jdwyhmd (item_4, item_dqdm, item_190) VALUES (?, ?, 1)",
                                    "INSERT INTO zlqk (item_4, item_dqdm, item_no) VALUES (?, ?, 1)",
                                    "INSERT INTO dcqkk (item_4, item_dqdm, item_3) VALUES (?, ?, 'x')"})
                ASSERT_EQ(db().execute(sql, key), 0) << db().sqlErrText();
        }
        ASSERT_EQ(db().execute("UPDATE tovu SET item_sjdc = '1' WHERE item_4 = '2020000002'"), 0);
        ASSERT_EQ(db().execute("INSERT INTO userid (unit_code, unit_name) VALUES ('110', '本单位')"), 0) << db().sqlErrText();
        ASSERT_EQ(db().execute("INSERT INTO unit (unitcode, item_9, unitlevel) VALUES ('U01', '农业厅', '1')"), 0)
            << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }

    // Rows of a record in the record table and its five child tables.
    long rowsOf(const std::string& item4)
    {
        long n = 0;
        for (const char* t : {"tovu", "cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk"})
            n += std::stol(value(std::string("SELECT count(*) FROM ") + t + " WHERE item_4 = ?", {Value(item4)}));
        return n;
    }


    // The clerk's answer in the starting-value dialog: a typed start
    // (empty: the proposal as shown), which the test also sees proposed.
    void confirmStart(const std::string& typed, std::string* proposed = nullptr)
    {
        ui.onOpen("w_djhmax_qr", [=](Window& w) {
            auto& d = static_cast<w_djhmax_qr&>(w);
            if (proposed) *proposed = d.sle_y.text();
            if (!typed.empty()) d.sle_y.type(typed);
            d.cb_1.click();
        });
    }

    std::string number(const std::string& item4)
    {
        return value("SELECT item_120 FROM tovu WHERE item_4 = ?", {Value(item4)});
    }
};

TEST_P(QueryBatchDbTest, DeleteAsksPerTickedRowAndDeletesEachRecordWhole)
{
    ui.answer(2, "节水灌溉").answer(1, "土壤改良").answer(2, "晶体结构");
    ui.onOpen("w_jsxh_prompt", [](Window& w) { w.find<CommandButton>("cb_cancel")->click(); });
    run([&](w_query& q) {
        search(q, "2020", "2020", 1);  // three records of all categories
        ASSERT_EQ(q.dw_1.rowCount(), 3);
        q.dw_1.store().setSort("item_4 A");
        q.dw_1.store().sort();
        q.cb_del.setVisible(true);  // the window itself never shows it
        q.cb_del.click();
        EXPECT_EQ(keys(q), (std::vector<std::string>{"2020000001", "2020000003"}));
        EXPECT_EQ(q.dw_1.store().deletedCount(), 0);
    });
    EXPECT_EQ(rowsOf("2020000002"), 0);
    EXPECT_EQ(rowsOf("2020000001"), 6);
    EXPECT_EQ(rowsOf("2020000003"), 6);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, AFailedDeleteLeavesTheRecordWholeAndOpensNoCleanUp)
{
    refuse("zlqk", "DELETE");
    ui.answer(1, "节水灌溉").expectMessage("失败", "系统信息");
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        q.dw_1.store().setFilter("item_4 = '2020000001'");
        q.dw_1.store().filter();
        q.cb_del.setVisible(true);
        q.cb_del.click();
        EXPECT_EQ(q.dw_1.rowCount(), 1);  // back in the list, as in the database
    });
    EXPECT_EQ(rowsOf("2020000001"), 6);
    EXPECT_TRUE(uiDone(ui));  // no clean-up prompt: nothing was deleted
}

// A record another clerk edited (any column the list read), or removed and
// stored again, since the list was read is not deleted: the clerk is told
// in the usual words and may read the list again; the records as read are
// deleted (amounts and dates compared as stored).
TEST_P(QueryBatchDbTest, DeleteRefusesARecordAnotherClerkChangedSinceTheListWasRead)
{
    auto other = connectAgain();
    ASSERT_EQ(db().execute("UPDATE tovu SET item_141 = 12.35, item_45 = 3, item_121 = '2020-05-06', item_13 = '长文' "
                           "WHERE item_4 IN ('2020000001', '2020000002')"),
              0);
    ASSERT_EQ(db().commit(), 0);
    const struct Case {
        const char* name;
        std::vector<std::string> meanwhile;  // the other clerk's, on 2020000001
        bool again;                          // the clerk answers 是: the list is read again
    } cases[] = {
        {"renamed", {"UPDATE tovu SET item_3 = '节水灌溉二' WHERE item_4 = '2020000001'"}, false},
        {"an amount changed", {"UPDATE tovu SET item_141 = 12.36 WHERE item_4 = '2020000001'"}, true},
        {"a long text changed", {"UPDATE tovu SET item_13 = '长文二' WHERE item_4 = '2020000001'"}, false},
        {"removed and stored again",
         {"DELETE FROM tovu WHERE item_4 = '2020000001'",
          "INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_sjdr, item_sjdc) VALUES "
          "('2020000001', '001', '1', '节水灌溉', '0', '0')"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.answer(1, "节水灌溉");
        ui.answer(c.again ? 1 : 2, "记录已被其他用户修改，请重新检索！\n'节水灌溉'及其子数据均未删除。是否现在重新检索？",
                  "系统提示信息");
        if (!c.again) {
            ui.answer(1, "土壤改良");
            ui.onOpen("w_jsxh_prompt", [](Window& w) { w.find<CommandButton>("cb_cancel")->click(); });
        }
        const long before = rowsOf("2020000001");
        run([&](w_query& q) {
            search(q, "2020", "2020", 2);
            q.dw_1.store().setSort("item_4 A");
            q.dw_1.store().sort();
            ASSERT_EQ(keys(q), (std::vector<std::string>{"2020000001", "2020000002"}));
            for (const std::string& sql : c.meanwhile) ASSERT_EQ(other->execute(sql), 0) << other->sqlErrText();
            ASSERT_EQ(other->commit(), 0);
            q.cb_del.setVisible(true);
            q.cb_del.click();
            const std::vector<std::string> left =
                c.again ? std::vector<std::string>{"2020000001", "2020000002"} : std::vector<std::string>{"2020000001"};
            EXPECT_EQ(keys(q), left);
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(rowsOf("2020000001"), before);
        EXPECT_EQ(rowsOf("2020000002"), c.again ? 6 : 0);
        // The next case starts from the records as the fixture stores them.
        ASSERT_EQ(db().execute("DELETE FROM tovu WHERE item_4 IN ('2020000001', '2020000002')"), 0);
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_sjdr, item_sjdc, item_141, "
                               "item_45, item_121, item_13) VALUES "
                               "('2020000001', '001', '1', '节水灌溉', '0', '0', 12.35, 3, '2020-05-06', '长文'), "
                               "('2020000002', '002', '1', '土壤改良', '0', '1', 12.35, 3, '2020-05-06', '长文')"),
                  0)
            << db().sqlErrText();
        for (const char* t : {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk", "dcqkk"})
            ASSERT_NE(db().execute(std::string("DELETE FROM ") + t + " WHERE item_4 = '2020000002'"), -1);
        for (const char* sql : {"INSERT INTO cgwcdw (item_4, item_dqdm, item_176) VALUES ('2020000002', '002', 1)",
                                "INSERT INTO cgwcr (item_4, item_dqdm, item_187, item_180) VALUES ('2020000002', '002', 1, '张三')",
                                "INSERT INTO jdwyhmd (item_4, item_dqdm, item_190) VALUES ('2020000002', '002', 1)",
                                "INSERT INTO zlqk (item_4, item_dqdm, item_no) VALUES ('2020000002', '002', 1)",
                                "INSERT INTO dcqkk (item_4, item_dqdm, item_3) VALUES ('2020000002', '002', 'x')"})
            ASSERT_EQ(db().execute(sql), 0) << db().sqlErrText();
        ASSERT_EQ(db().commit(), 0);
    }
}

TEST_P(QueryBatchDbTest, MergeWritesTheChosenUnitIntoEveryTickedRecord)
{
    standIn("w_selectunit", [&](Window& w) { app().closeWithReturn(w, std::string(" U01 ")); });
    ui.answer(1, "农业厅", "系统提示信息");
    run([&](w_query& q) {
        search(q, "2020", "2020", 1);
        const long row = q.dw_1.store().find("item_4 = '2020000003'", 1, 3);
        q.dw_1.store().setItem(row, "item_sjdr", Value("0"));
        q.cb_3.click();
        EXPECT_EQ(q.sle_retval.text(), "U01");
        EXPECT_EQ(q.dw_1.store().getItem(q.dw_1.store().find("item_4 = '2020000001'", 1, 3), "outcomebelong").str(), "U01");
        EXPECT_EQ(q.dw_1.store().modifiedCount(), 3) << "only the ticks";
        ASSERT_EQ(q.dw_1.store().update(), 1);
    });
    EXPECT_EQ(value("SELECT count(*) FROM tovu WHERE outcomebelong = 'U01'"), "2");
    EXPECT_EQ(value("SELECT outcomebelong FROM tovu WHERE item_4 = '2020000003'"), "<null>");

    // Nothing ticked: the message and no picker.
    ui.expectMessage("请选择要归并的成果！！！");
    run([&](w_query& q) {
        search(q, "2019", "2019", 2);
        q.rb_remove.click();
        q.cb_3.click();
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, AFailedMergeWritesNothingAndSaysSo)
{
    refuse("tovu", "UPDATE");
    standIn("w_selectunit", [&](Window& w) { app().closeWithReturn(w, std::string("U01")); });
    ui.answer(1, "农业厅").expectMessage("成果归并失败");
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        q.cb_3.click();
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) EXPECT_TRUE(q.dw_1.store().getItem(r, "outcomebelong").isNull());
    });
    EXPECT_EQ(value("SELECT count(*) FROM tovu WHERE outcomebelong IS NOT NULL"), "0");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, LocalNumbersFirstAndSecondRunAndOverlap)
{
    // First run: serials from 1, in the order of the unit codes.
    std::string proposed;
    ui.answer(1, "是否真要对窗口中所选成果重新赋值？");
    confirmStart("", &proposed);
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);  // 2020000001 (001), 2020000002 (002)
        q.cb_4.click();
        EXPECT_EQ(q.dw_1.store().getItem(1, "item_dqdm").str(), "001");
        EXPECT_EQ(q.dw_1.store().getItem(1, "item_120").str(), "1102020Y0001");
        EXPECT_EQ(q.dw_1.store().getItem(2, "item_120").str(), "1102020Y0002");
        EXPECT_EQ(q.dw_1.store().getItemStatus(1, 0), dw::RowStatus::DataModified) << "the tick only";
        EXPECT_EQ(q.dw_1.store().getItemStatus(1, "item_120"), dw::RowStatus::NotModified);
    });
    EXPECT_EQ(proposed, "1");
    EXPECT_EQ(number("2020000001"), "1102020Y0001");
    EXPECT_EQ(number("2020000002"), "1102020Y0002");
    EXPECT_EQ(value("SELECT item_120 FROM dcqkk WHERE item_4 = '2020000002'"), "1102020Y0002");  // reported
    EXPECT_EQ(value("SELECT item_120 FROM dcqkk WHERE item_4 = '2020000001'"), "<null>");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "2");

    // Second run: proposes 3; a start typed below the proposal overlaps and
    // is warned about; the counter keeps its highest serial.
    ui.answer(1, "是否真要").answer(1, "重复", "系统提示信息");
    confirmStart("1", &proposed);
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        q.dw_1.store().setItem(2, "item_sjdr", Value("0"));
        q.cb_4.click();
    });
    EXPECT_EQ(proposed, "3");
    EXPECT_EQ(number("2020000001"), "1102020Y0001");
    EXPECT_EQ(number("2020000002"), "1102020Y0002");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, SerialsTakenMeanwhileByAnotherClerkAreNotGivenTwice)
{
    // Between the proposal and the clerk's confirmation another clerk's run
    // for the same year and category commits serials 1 to 10.
    auto other = connectAgain();
    ui.answer(1, "是否真要");
    ui.onOpen("w_djhmax_qr", [&](Window& w) {
        EXPECT_EQ(other->execute("INSERT INTO djb_max (year, cglb, xh) VALUES ('2020', '1', 10)"), 0) << other->sqlErrText();
        EXPECT_EQ(other->commit(), 0);
        static_cast<w_djhmax_qr&>(w).cb_1.click();
    });
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        q.cb_4.click();
    });
    EXPECT_EQ(number("2020000001"), "1102020Y0011");
    EXPECT_EQ(number("2020000002"), "1102020Y0012");
    EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "12");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, ATypedStartIsCheckedAgainstTheCounterOnceItIsLocked)
{
    // The clerk types 5 where 1 is proposed; before the confirmation another
    // clerk's run commits serials up to 6. The warning comes with the counter
    // as it is then: No writes nothing, Yes numbers from 5 as asked.
    auto other = connectAgain();
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        ui.answer(1, "是否真要").answer(answer, "起始值5小于已赋的最大序号6", "系统提示信息");
        ui.onOpen("w_djhmax_qr", [&](Window& w) {
            auto& d = static_cast<w_djhmax_qr&>(w);
            EXPECT_NE(other->execute("DELETE FROM djb_max"), -1) << other->sqlErrText();
            EXPECT_EQ(other->execute("INSERT INTO djb_max (year, cglb, xh) VALUES ('2020', '1', 6)"), 0)
                << other->sqlErrText();
            EXPECT_EQ(other->commit(), 0);
            d.sle_y.type("5");
            d.cb_1.click();
        });
        run([&](w_query& q) {
            search(q, "2020", "2020", 2);
            q.cb_4.click();
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(number("2020000001"), answer == 1 ? "1102020Y0005" : "<null>");
        EXPECT_EQ(number("2020000002"), answer == 1 ? "1102020Y0006" : "<null>");
        EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), "6");
    }
}

TEST_P(QueryBatchDbTest, LocalNumbersRefusalsAndAFailedRun)
{
    // Records of two categories in the list.
    ui.expectMessage("每次只对同一种成果类型的成果赋值！");
    run([&](w_query& q) {
        search(q, "2020", "2020", 1);
        q.cb_4.click();
    });
    // Two years.
    ui.expectMessage("每次只对一年的成果赋值！！！");
    run([&](w_query& q) {
        search(q, "2019", "2021", 2);
        q.cb_4.click();
    });
    // The category comes from the ticked rows, also for a list of all categories.
    ui.answer(1, "是否真要");
    confirmStart("");
    run([&](w_query& q) {
        search(q, "2020", "2020", 1);
        q.dw_1.store().setFilter("item_cglb = '3'");
        q.dw_1.store().filter();
        q.cb_4.click();
    });
    EXPECT_EQ(number("2020000003"), "1102020J0001");
    EXPECT_EQ(value("SELECT count(*) FROM djb_max WHERE cglb = ' '"), "0");
    // Not a number, then the close box: nothing numbered.
    ui.answer(1, "是否真要").expectMessage("请输入数字");
    ui.onOpen("w_djhmax_qr", [&](Window& w) {
        auto& d = static_cast<w_djhmax_qr&>(w);
        d.sle_y.type("abc");
        d.cb_1.click();
        EXPECT_TRUE(d.isOpen());
        app().close(d);
    });
    run([&](w_query& q) {
        search(q, "2019", "2019", 3);
        q.cb_4.click();
    });
    EXPECT_EQ(number("2019000002"), "<null>");
    // A failing write: nothing of the run stays, the counter included.
    refuse("dcqkk", "UPDATE");
    ui.answer(1, "是否真要").expectMessage("赋登记号失败");
    confirmStart("");
    run([&](w_query& q) {
        search(q, "2020", "2020", 2);
        q.cb_4.click();
        EXPECT_TRUE(q.dw_1.store().getItem(1, "item_120").isNull());
    });
    EXPECT_EQ(number("2020000001"), "<null>");
    EXPECT_EQ(value("SELECT count(*) FROM djb_max WHERE cglb = '1'"), "0");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryBatchDbTest, NumbersAreGivenForOneDataYearOnly)
{
    // An empty numbering table: the year pickers offer nothing and 查找
    // lists the records of every year, one of them numbered already.
    ASSERT_EQ(db().execute("DELETE FROM tovu_dmtj"), 0) << db().sqlErrText();
    ASSERT_EQ(db().execute("UPDATE tovu SET item_120 = '1102020Y0007' WHERE item_4 = '2020000001'"), 0);
    ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_sjdr) VALUES ('20X0000001', '001', '1', "
                           "'0')"),
              0)
        << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    auto listAll = [](w_query& q, const std::string& filter) {
        q.ddlb_zblb.chooseItem(2);  // applied technology
        q.cb_find.click();
        ASSERT_EQ(q.dw_1.rowCount(), 5);
        q.dw_1.store().setFilter(filter);
        q.dw_1.store().filter();
    };
    // Several years, or a year that is none: refused, nothing written.
    const struct {
        const char* filter;
        const char* message;
    } refusals[] = {{"", "每次只对一年的成果赋值！！！"},
                    {"item_4 > '2020' and item_4 < '2021' or item_4 = '2019000001'", "每次只对一年的成果赋值！！！"},
                    {"item_4 = '20X0000001'", "成果年份\"20X0\"不是四位数字的年份，不能赋登记号！"}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.filter);
        ui.expectMessage(c.message, "系统提示信息");
        run([&](w_query& q) {
            listAll(q, c.filter);
            q.cb_4.click();
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(value("SELECT count(*) FROM tovu WHERE item_120 IS NOT NULL"), "1");
        EXPECT_EQ(number("2020000001"), "1102020Y0007");
        EXPECT_EQ(value("SELECT count(*) FROM djb_max"), "0");
    }
    // The list narrowed to one year is numbered with that year.
    ui.answer(1, "是否真要");
    confirmStart("");
    run([&](w_query& q) {
        listAll(q, "item_4 > '2020' and item_4 < '2021'");
        q.cb_4.click();
    });
    EXPECT_TRUE(uiDone(ui));
    EXPECT_EQ(number("2020000001"), "1102020Y0001");
    EXPECT_EQ(number("2020000002"), "1102020Y0002");
    EXPECT_EQ(value("SELECT year || ':' || cglb || ':' || xh FROM djb_max"), "2020:1:2");
}

// Another clerk changes or deletes a listed record after the list was read:
// the numbering or the merge writes nothing, the counter included, says so
// and offers to read the list again.
TEST_P(QueryBatchDbTest, ABatchOverAnotherClerksChangeWritesNothing)
{
    auto other = connectAgain();
    ASSERT_EQ(db().execute("INSERT INTO unit (unitcode, item_9, unitlevel) VALUES ('U02', '林业厅', '1')"), 0);
    ASSERT_EQ(db().commit(), 0);
    const struct Case {
        const char* name;
        bool merge;
        std::vector<std::string> meanwhile;  // the other clerk's statements
        std::string numbers, belongs, counter;  // stored afterwards
    } cases[] = {
        {"numbered meanwhile", false,
         {"UPDATE tovu SET item_120 = '1102020Y0001' WHERE item_4 = '2020000001'",
          "INSERT INTO djb_max (year, cglb, xh) VALUES ('2020', '1', 1)"},
         "1102020Y0001,<null>", "<null>,<null>", "1"},
        {"deleted before the numbering", false, {"DELETE FROM tovu WHERE item_4 = '2020000002'"}, "<null>", "<null>",
         "<null>"},
        {"merged meanwhile", true, {"UPDATE tovu SET outcomebelong = 'U02' WHERE item_4 = '2020000001'"}, "<null>,<null>",
         "U02,<null>", "<null>"},
        {"deleted before the merge", true, {"DELETE FROM tovu WHERE item_4 = '2020000002'"}, "<null>", "<null>", "<null>"},
    };
    auto stored = [&](const char* column) {
        ResultSet rs;
        db().query(std::string("SELECT ") + column + " FROM tovu WHERE item_4 IN ('2020000001', '2020000002') ORDER BY item_4",
                   {}, rs);
        db().rollback();
        std::string out;
        for (const auto& r : rs.rows) out += (out.empty() ? "" : ",") + r[0].str("<null>");
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sql : {"UPDATE tovu SET item_120 = NULL, outcomebelong = NULL", "DELETE FROM djb_max"})
            ASSERT_NE(db().execute(sql), -1);
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_sjdr, item_sjdc) VALUES "
                                   "('2020000002', '002', '1', '土壤改良', '0', '1') ON CONFLICT DO NOTHING"),
                      0);
        ASSERT_EQ(db().commit(), 0);
        if (c.merge) {
            standIn("w_selectunit", [&](Window& w) { app().closeWithReturn(w, std::string("U01")); });
            ui.answer(1, "农业厅");
        } else {
            ui.answer(1, "是否真要");
            confirmStart("");
        }
        // Yes reads the list again: it shows what the other clerk stored.
        ui.answer(1, std::string("记录已被其他用户修改，请重新检索！\n") + (c.merge ? "没有成果被归并" : "没有记录被赋号"),
                  "系统提示信息");
        run([&](w_query& q) {
            search(q, "2020", "2020", 2);
            ASSERT_EQ(q.dw_1.rowCount(), 2);
            for (const std::string& sql : c.meanwhile) ASSERT_EQ(other->execute(sql), 0) << other->sqlErrText();
            ASSERT_EQ(other->commit(), 0);
            (c.merge ? q.cb_3 : q.cb_4).click();
            EXPECT_EQ(q.dw_1.rowCount(), c.meanwhile.front().rfind("DELETE", 0) == 0 ? 1 : 2);
            EXPECT_EQ(q.dw_1.store().modifiedCount(), q.dw_1.rowCount()) << "only the ticks";
            EXPECT_EQ(q.dw_1.store().getItem(1, c.merge ? "outcomebelong" : "item_120").str("<null>"),
                      c.merge ? c.belongs.substr(0, c.belongs.find(',')) : c.numbers.substr(0, c.numbers.find(',')));
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(stored("item_120"), c.numbers);
        EXPECT_EQ(stored("outcomebelong"), c.belongs);
        EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), c.counter);
        EXPECT_EQ(value("SELECT item_120 FROM dcqkk WHERE item_4 = '2020000002'"), "<null>");
    }
}

// A start that would give a number another record of the year holds (one
// the list does not number, here hidden by a filter) is refused with the
// number and the record, also where the counter knows nothing of it.
TEST_P(QueryBatchDbTest, ANumberAnotherRecordHoldsIsNotGivenAgain)
{
    for (bool counterKnows : {false, true}) {
        SCOPED_TRACE(counterKnows);
        ASSERT_NE(db().execute("DELETE FROM djb_max"), -1);
        ASSERT_EQ(db().execute("UPDATE tovu SET item_120 = '1102020Y0001' WHERE item_4 = '2020000001'"), 0);
        if (counterKnows) {
            ASSERT_EQ(db().execute("INSERT INTO djb_max (year, cglb, xh) VALUES ('2020', '1', 1)"), 0);
        }
        ASSERT_EQ(db().commit(), 0);
        ui.answer(1, "是否真要");
        if (counterKnows) ui.answer(1, "起始值1等于已赋的最大序号1");
        ui.expectMessage("登记号1102020Y0001已赋给成果2020000001（单位001）", "系统提示信息");
        confirmStart("1");
        run([&](w_query& q) {
            search(q, "2020", "2020", 2);
            q.dw_1.store().setFilter("item_4 = '2020000002'");
            q.dw_1.store().filter();
            q.cb_4.click();
            EXPECT_TRUE(q.dw_1.store().getItem(1, "item_120").isNull());
        });
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(number("2020000002"), "<null>");
        EXPECT_EQ(number("2020000001"), "1102020Y0001");
        EXPECT_EQ(value("SELECT xh FROM djb_max WHERE year = '2020' AND cglb = '1'"), counterKnows ? "1" : "<null>");
    }
}

TOVU_INSTANTIATE_DB_TEST(QueryBatchDbTest);

} // namespace
} // namespace query_test
