// The oldest query window: one year and one category, retrieved at once at
// start-up and on every change of either, with the record number jlh and
// the counter over the rows listed.
#include <algorithm>

#include "../query/query_fixture.h"
#include "earlier/register_earlier_query_windows.h"
#include "earlier/w_queryold.h"

namespace query_test {
namespace {

// Each test works on the window from inside its open handler, so the checks see the state that
// start-up left before anything else is done to it.
class QueryOldDbTest : public QueryDbTest {
protected:
    void SetUp() override
    {
        QueryDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the application is used.
        if (IsSkipped() || HasFatalFailure()) return;
        registerEarlierQueryWindows(app());
    }

    // The handler is set before the window is opened by name, since it is what runs the body. An
    // ASSERT that fails in the body leaves only the body, so the window is still closed here,
    // unless the body closed it itself.
    void runOld(const std::function<void(w_queryold&)>& body)
    {
        ui.onOpen("w_queryold", [&](Window& w) {
            auto& q = static_cast<w_queryold&>(w);
            body(q);
            if (q.isOpen()) app().close(q);
        });
        app().openByName("w_queryold");
    }

    // The result is sorted, so comparing it proves which records are listed but not their order;
    // order is checked through jlh or by reading the rows directly. Rows are counted from 1, and
    // rows hidden by a filter are left out.
    static std::vector<std::string> listed(w_queryold& q)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) out.push_back(q.dw_1.store().getItem(r, "item_4").str());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Typing alone is followed by acceptText, which commits the entry as leaving the field would.
    // The callers check the list straight afterwards, with no button pressed.
    static void chooseYear(w_queryold& q, const std::string& year)
    {
        q.dw_yy.typeText(1, "yyear", year);
        q.dw_yy.acceptText();
    }
};

TEST_P(QueryOldDbTest, StartUpListsTheFirstYearOfCategoryOne)
{
    runOld([&](w_queryold& q) {
        // The year is read from the drop-down's first row rather than written here, so the test
        // follows the fixture's data.
        const std::string first = q.dw_yy.store().getChild("yyear")->getItem(1, "year").str();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(q.dw_yy.store().getItem(1, "yyear").str(), first);
        EXPECT_TRUE(q.enabled());
        EXPECT_EQ(q.l_cglb, "1");
        EXPECT_EQ(q.ddlb_zblb.totalItems(), 3);
        EXPECT_EQ(q.ddlb_zblb.text(), "应用技术");
        EXPECT_EQ(q.st_2.text(), "检索式：");
        // Category-1 records of that year, numbered in retrieval order.
        std::vector<std::string> expected;
        // The year is the first four characters of item4, so 2020000001 belongs to 2020. The
        // expected list is not sorted here, so the comparison with listed() relies on the fixture
        // giving its records in ascending item4 order.
        for (const Rec& r : fixtureRecords())
            if (r.cglb == "1" && r.item4.compare(0, 4, first) == 0) expected.push_back(r.item4);
        EXPECT_EQ(listed(q), expected);
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "jlh").toLong().value_or(-1), r);
        // Filling in jlh must not leave the freshly retrieved rows counted as modified.
        EXPECT_EQ(q.dw_1.store().modifiedCount(), 0);
        const long n = static_cast<long>(expected.size());
        EXPECT_EQ(q.rec_count, n);
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, n));
        EXPECT_TRUE(q.cb_query.enabled());
        EXPECT_EQ(q.ddlb_colname.totalItems(), 87);
        EXPECT_EQ(q.ddlb_colname_all.totalItems(), 103);
        for (Control* c : {static_cast<Control*>(&q.cb_find), static_cast<Control*>(&q.dw_yy1),
                           static_cast<Control*>(&q.cb_4), static_cast<Control*>(&q.cb_del),
                           static_cast<Control*>(&q.gb_2), static_cast<Control*>(&q.cb_5)})
            EXPECT_FALSE(c->visible()) << c->name();
        EXPECT_EQ(app().findWindow("w_cancel_button"), nullptr);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryOldDbTest, ListsAndNumbersInKeyOrderAfterAnUpdate)
{
    // The higher key is inserted first, so a list in order of insertion would fail the final
    // comparison.
    for (const auto& [item4, dqdm] : {std::pair{"2020000002", "003"}, std::pair{"2020000001", "002"}})
        ASSERT_EQ(db().execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_sjdr, item_sjdc) "
                               "VALUES (?, ?, '1', '0', '0')",
                               {Value(std::string(item4)), Value(std::string(dqdm))}),
                  0);
    // Without an explicit order a database may return an updated row in a different place; this
    // update changes no key column, so the row must stay first.
    ASSERT_EQ(db().execute("UPDATE tovu SET item_3 = '节水灌溉技术' WHERE item_4 = '2020000001' AND item_dqdm = '001'"), 0);
    ASSERT_EQ(db().commit(), 0);
    runOld([&](w_queryold& q) {
        chooseYear(q, "2020");
        std::vector<std::string> shown;
        // The rows are read directly because listed() would sort them and hide a wrong order.
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) {
            shown.push_back(q.dw_1.store().getItem(r, "item_4").str() + "/" + q.dw_1.store().getItem(r, "item_dqdm").str());
            EXPECT_EQ(q.dw_1.store().getItem(r, "jlh").toLong().value_or(-1), r);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"2020000001/001", "2020000001/002", "2020000002/002", "2020000002/003"}));
    });
}

TEST_P(QueryOldDbTest, YearAndCategoryChangesRetrieveAtOnceAndKeepTheOther)
{
    runOld([&](w_queryold& q) {
        chooseYear(q, "2021");
        EXPECT_EQ(listed(q), std::vector<std::string>{"2021000001"});
        EXPECT_EQ(q.sle_1.text(), w_query::counterText(1, 1));

        // Only the category changes here; the year stays 2021, so the list moves from 2021000001
        // to 2021000002.
        q.ddlb_zblb.chooseItem(2);
        EXPECT_EQ(q.l_cglb, "2");
        EXPECT_EQ(listed(q), std::vector<std::string>{"2021000002"});
        EXPECT_EQ(q.dw_1.rowFocusIndicator(), dw::RowIndicator::Hand);
        EXPECT_EQ(q.ddlb_colname.totalItems(), 52);
        EXPECT_EQ(q.ddlb_colname.text(), w_query::fieldItem("单位码", "item_dqdm"));
        EXPECT_GT(q.ddlb_colname.findItem(w_query::fieldItem("记录号", "jlh"), 0), 0);
        EXPECT_GT(q.ddlb_colname.findItem(w_query::fieldItem("奖励名称", "item_305"), 0), 0);

        chooseYear(q, "2020");
        q.ddlb_zblb.chooseItem(3);
        EXPECT_EQ(listed(q), std::vector<std::string>{"2020000003"});

        q.ddlb_zblb.chooseItem(1);
        EXPECT_EQ(listed(q), (std::vector<std::string>{"2020000001", "2020000002"}));
        EXPECT_EQ(q.ddlb_colname.totalItems(), 87);

        // The clerk's filter and expression stay across a change of year.
        q.mle_1.setText("item_dqdm = '002'");
        // The filter is set on the store itself, while mle_1 holds only its text, so both have to
        // survive the next retrieval separately.
        q.dw_1.store().setFilter("item_dqdm = '002'");
        q.dw_1.store().filter();
        chooseYear(q, "2019");
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        EXPECT_EQ(q.mle_1.text(), "item_dqdm = '002'");
        EXPECT_EQ(q.sle_1.text(), " 当前记录: 0/0 ");

        // Rows the filter hides are numbered as they arrive too, so 恢复
        // lists every row in retrieval order.
        chooseYear(q, "2020");
        EXPECT_EQ(listed(q), std::vector<std::string>{"2020000002"});
        q.cb_reset.click();
        std::vector<long> numbers;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) numbers.push_back(q.dw_1.store().getItem(r, "jlh").toLong().value_or(-1));
        // Were only visible rows numbered, 2020000002 would carry 1 and the hidden 2020000001
        // would have no number, read here as -1.
        EXPECT_EQ(numbers, (std::vector<long>{1, 2}));
        EXPECT_EQ(listed(q), (std::vector<std::string>{"2020000001", "2020000002"}));
    });
    EXPECT_TRUE(uiDone(ui));
}

// With an empty numbering table no year is chosen, and the pattern "%" alone
// lists the category's records of every year.
TEST_P(QueryOldDbTest, EmptyNumberingTableListsEveryYearOfTheCategory)
{
    ASSERT_EQ(db().execute("DELETE FROM tovu_dmtj"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    auto ofCategory = [](const std::string& cglb) {
        std::vector<std::string> out;
        for (const Rec& r : fixtureRecords())
            if (r.cglb == cglb) out.push_back(r.item4);
        return out;
    };
    runOld([&](w_queryold& q) {
        EXPECT_EQ(q.dw_yy.store().getItem(1, "yyear").str(), "");
        EXPECT_EQ(listed(q), ofCategory("1"));
        for (long r = 1; r <= q.dw_1.rowCount(); ++r) EXPECT_EQ(q.dw_1.store().getItem(r, "jlh").toLong().value_or(-1), r);
        EXPECT_TRUE(q.enabled());
        // The category changes while the year is still empty, so the list must again cover every
        // year.
        q.ddlb_zblb.chooseItem(2);
        EXPECT_EQ(listed(q), ofCategory("2"));
        EXPECT_TRUE(q.enabled());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(QueryOldDbTest, FailedRetrievalEnablesTheWindowAndSaysWhy)
{
    // Renaming the table makes the retrieval itself fail with a database error, which is a
    // different case from finding no rows.
    ASSERT_EQ(db().execute("ALTER TABLE tovu RENAME TO tovu_gone"), 0) << db().sqlErrText();
    ASSERT_EQ(db().commit(), 0);
    // The message appears while the window opens, so it has to be expected before runOld.
    ui.expectMessage("查询结果未能检索", "检索失败");
    runOld([&](w_queryold& q) {
        EXPECT_EQ(q.dw_1.rowCount(), 0);
        // The failure path must finish like a successful one, with the window enabled and
        // w_cancel_button gone, or the clerk could not go on working.
        EXPECT_TRUE(q.enabled());
        EXPECT_EQ(app().findWindow("w_cancel_button"), nullptr);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(QueryOldDbTest);

} // namespace
} // namespace query_test
