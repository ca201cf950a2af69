// The required-field check and the code-name look-ups against a register
// created from the schema, with a small rule table and code rows of our own.
#include <gtest/gtest.h>

#include <memory>

#include "host/lookups.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/window.h"
#include "shared/functions.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;

// An entry form with one DataWindow of an external object: two required
// texts and the numeric year column.
const char* kForm = R"xml(<dataobject name="d_check_form" style="freeform">
  <column name="item_3" type="char(140)"/>
  <column name="item_9" type="char(140)"/>
  <column name="yy" type="long"/>
</dataobject>)xml";

// The window names d_check_form for its DataWindow, so SetUp adds that object to the catalogue
// before it opens the window.
class w_check : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_check_form"};
    explicit w_check(Application& app) : Window(app, "w_check", WindowKind::Main) {}
};

// Prepares a fresh register with three rules, an open w_check and one filled row. The tests change
// the row through fill and then call the functions directly.
class SharedFunctionsDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so it has to be
        // asked for here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), false, &err)) << err;
        dw::Catalogue::global().addXml(kForm, "test");
        // Rules stored with blanks around them, and listed out of xh order.
        for (auto [col, caption, xh] : {std::tuple{" item_3 ", " 成果名称 ", 2}, {"item_9", "第一完成单位", 1}, {"yy", "年", 3}})
            ASSERT_EQ(db().execute("INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_check_form', ?, ?, ?)",
                                   {Value(col), Value(caption), Value(xh)}), 0) << db().sqlErrText();
        // Committed, so that a rollback at the end of a test takes away that test's own rows and
        // not the rules.
        db().commit();
        // The deleter does nothing because the transaction belongs to the test base; the
        // application only borrows it and must not destroy it.
        app.sqlca = std::shared_ptr<Transaction>(&db(), [](Transaction*) {});
        w = app.open<w_check>();
        ASSERT_NE(w, nullptr);
        // The inserted row becomes row 1, the one fill writes to and f_validation is asked about.
        w->dw_1.store().insertRow(0);
        fill("成果", "单位", 2023);
    }
    void fill(const Value& name, const Value& unit, const Value& year)
    {
        auto& ds = w->dw_1.store();
        ds.setItem(1, "item_3", name);
        ds.setItem(1, "item_9", unit);
        ds.setItem(1, "yy", year);
    }

    // Declared before app, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the user interface outlives the application.
    ScriptedUi ui;
    Application app{ui};
    w_check* w = nullptr;
};

TEST_P(SharedFunctionsDbTest, ValidationReportsTheFirstEmptyRequiredFieldInRuleOrder)
{
    struct Case {
        const char* what;
        Value name, unit, year;
        std::string answer;   // column returned
        std::string message;  // "" when none is shown
    };
    // The text "null" is the answer for a pass. With both texts empty item_9 is reported, since
    // its xh is 1 and that of item_3 is 2. Captions appear in the message without the blanks they
    // are stored with, and only ordinary blanks count as empty. A year of 0 is a value, a null
    // year is not.
    const Case cases[] = {
        {"all filled", "成果", "单位", 2023, "null", ""},
        {"blanks only are missing", "   ", "单位", 2023, "item_3", "成果名称为必填项，不得为空！"},
        {"null text is missing", Value::null(), "单位", 2023, "item_3", "成果名称为必填项，不得为空！"},
        {"a tab is present", "\t", "单位", 2023, "null", ""},
        {"a full-width blank is present", "　", "单位", 2023, "null", ""},
        {"lower xh first", "", "", 2023, "item_9", "第一完成单位为必填项，不得为空！"},
        {"null year is missing", "成果", "单位", Value::null(), "yy", "年为必填项，不得为空！"},
        {"year 0 is present", "成果", "单位", 0, "null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.name, c.unit, c.year);
        if (!c.message.empty()) ui.expectMessage(c.message, "系统提示");
        EXPECT_EQ(f_validation(w->dw_1, "d_check_form", 1), c.answer);
        EXPECT_TRUE(uiDone(ui));
    }
}

TEST_P(SharedFunctionsDbTest, ValidationPassesWithoutRowOrRules)
{
    // Nothing is filled, so a pass below can only come from the missing row or the missing rules:
    // first row 0, then an object without rules, then an emptied store.
    fill("", "", Value::null());
    EXPECT_EQ(f_validation(w->dw_1, "d_check_form", 0), "null");
    EXPECT_EQ(f_validation(w->dw_1, "d_no_rules", 1), "null");
    w->dw_1.store().reset();
    EXPECT_EQ(f_validation(w->dw_1, "d_check_form", 1), "null");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(SharedFunctionsDbTest, UnreadableRulesStopTheSaveWithTheDatabaseError)
{
    fill("", "", Value::null());
    ASSERT_EQ(db().execute("DROP TABLE cgbtb"), 0) << db().sqlErrText();
    // PostgreSQL runs DROP TABLE inside the transaction, so it is committed here to keep the table
    // gone whatever is rolled back afterwards.
    if (GetParam() == test::Backend::PostgreSQL) db().commit();
    ui.expectMessage("cgbtb", "系统提示");
    const std::string answer = f_validation(w->dw_1, "d_check_form", 1);
    // If this were "null", a caller would take rules that could not be read for a passed check and
    // go on saving.
    EXPECT_NE(answer, "null");
    EXPECT_EQ(answer, kValidationUnreadable);
    EXPECT_TRUE(uiDone(ui));
    db().rollback();
}

TEST_P(SharedFunctionsDbTest, LookUpsGiveNamesAndEmptyTextForMissingCodes)
{
    for (const char* sql : {"INSERT INTO lsbw (bwdm, bwmc) VALUES ('101', '示例部')",
                            "INSERT INTO province (province_id, province_name) VALUES ('370', '示例省')",
                            "INSERT INTO xkfl (xxdm, xxmc, level) VALUES ('110 ', '数学', '1')",
                            "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '01', '电子信息', '01')",
                            "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '05', '新材料', '05')",
                            "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '1', '技术转让', '01')",
                            "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('hzzhfs', '3', '合作开发', '03')"})
        ASSERT_EQ(db().execute(sql), 0) << sql << ": " << db().sqlErrText();

    EXPECT_EQ(findlsbwmc(db(), "101"), "示例部");
    EXPECT_EQ(findlsbwmc(db(), "999"), "");
    EXPECT_EQ(findlsbwmc(db(), "101 "), "");  // compared exactly
    EXPECT_EQ(findprovincename(db(), "370"), "示例省");
    EXPECT_EQ(findprovincename(db(), ""), "");
    EXPECT_EQ(findxkflmc(db(), std::string("110")), "110-数学");  // stored with a trailing blank
    // Unlike the other look-ups, this one keeps the code and the hyphen when no name is found, and
    // passes a missing code through as nullopt.
    EXPECT_EQ(findxkflmc(db(), std::string("999")), "999-");
    EXPECT_EQ(findxkflmc(db(), std::nullopt), std::nullopt);

    EXPECT_EQ(findxxmc(db(), "hzzhfs", "3"), "合作开发");
    EXPECT_EQ(findxxmc(db(), "hzzhfs", "9"), "");
    EXPECT_EQ(findxxmc(db(), "no_such_list", "1"), "");
    // Whole codes only: "1" is not a code of "01;05;", and a missing code is left out.
    EXPECT_EQ(findname(db(), "item_124_1", "01;05;"), "电子信息;新材料");
    EXPECT_EQ(findname(db(), "hzzhfs", "01;05;"), "");
    // Code 2 has no row and leaves no gap: the two names found are joined by one semicolon, and
    // none follows the last.
    EXPECT_EQ(findname(db(), "hzzhfs", "1;2;3;"), "技术转让;合作开发");
    EXPECT_EQ(findname(db(), "hzzhfs", ""), "");
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(SharedFunctionsDbTest);

} // namespace
