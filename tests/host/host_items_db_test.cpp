// The host's unit picker, import window and help, on a demo register.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/help.h"
#include "host/host_windows.h"
#include "host/register_host_windows.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "shared/register_windows.h"
#include "shared/structures.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;

class HostItemsDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
        app.sqlca = std::shared_ptr<Transaction>(&db(), [](Transaction*) {});
    }
    ScriptedUi ui;
    Application app{ui};
};

TEST_P(HostItemsDbTest, UnitPickerAnswersTheCurrentUnitOrNothing)
{
    const str_multifl fl{"d_cdxx_unit1", "d_cdxx_unit2", "", "", "单位名称"};
    struct Case {
        const char* what;
        std::function<void(w_selectunit&)> act;
        std::string answer;
    };
    const Case cases[] = {
        {"a sub-unit",
         [](w_selectunit& w) {
             w.dw_1.clickCell(1, "item_9");
             EXPECT_GT(w.dw_2.rowCount(), 0);
             w.dw_2.clickCell(1, "item_9");
             w.cb_ok.click();
         },
         "3700001010"},
        {"a first-level unit",
         [](w_selectunit& w) {
             w.dw_1.clickCell(1, "item_9");
             w.cb_ok.click();
         },
         "3700001000"},
        {"the current row at open", [](w_selectunit& w) { w.cb_ok.click(); }, "3700001000"},
        {"cancel",
         [](w_selectunit& w) {
             w.dw_1.clickCell(1, "item_9");
             w.cb_cancel.click();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.onOpen("w_selectunit", [&](Window& w) {
            auto& picker = dynamic_cast<w_selectunit&>(w);
            EXPECT_EQ(picker.st_label.text(), "单位名称");
            EXPECT_GT(picker.dw_1.rowCount(), 0);
            c.act(picker);
        });
        app.openWithParm<w_selectunit>(fl);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(app.message.StringParm, c.answer);
    }
}

TEST_P(HostItemsDbTest, ImportWindowListsRecordsWithACurrentRow)
{
    registerSharedWindows(app);
    registerHostWindows(app);
    auto* w = dynamic_cast<w_sjdr_copy*>(app.openByName("w_sjdr_copy"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1.rowCount(), 14);
    EXPECT_EQ(w->dw_1.getRow(), 1);
    const std::string item4 = w->dw_1.store().getItemString(w->dw_1.getRow(), "item_4").value_or("");
    EXPECT_EQ(item4.substr(0, 4), "2023");
    ui.expectMessage("不可用", "提示");
    w->cb_upyear.click();
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(HostItemsDbTest, HelpShowsTheTextOfTheKey)
{
    for (const char* key : {"w_mepa", "w_mepa_lxpj", "w_query", "w_unit", "w_mepa_zlqk"}) {
        SCOPED_TRACE(key);
        std::string shown;
        ui.onOpen("w_help", [&](Window& w) {
            shown = dynamic_cast<w_help&>(w).mle_help.text();
            dynamic_cast<w_help&>(w).cb_close.click();
        });
        showHelp(app, key);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_FALSE(app.v_help.empty());
        EXPECT_EQ(shown, app.v_help);
    }
    EXPECT_EQ(f_open_title(app, "w_no_such_window"), -1);
    EXPECT_EQ(app.v_help, "");
}

TEST_P(HostItemsDbTest, CodeListsLeaveOutWhatTheyMust)
{
    ASSERT_EQ(db().execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_124_1', '99', '*旧领域', '99')"), 0);
    db().execute("DELETE FROM zdxx WHERE zddm IN ('item_21_l', 'item_32_1') AND xxdm = '9'");
    ASSERT_EQ(db().execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_21_l', '9', '其他', '09')"), 0);
    ASSERT_EQ(db().execute("INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_32_1', '9', '其他', '09')"), 0);
    auto codes = [&](const char* object) {
        dw::DataStore ds;
        EXPECT_TRUE(ds.setDataObject(object)) << object;
        ds.setTransObject(&db());
        EXPECT_GE(ds.retrieve(), 0) << object << ": " << ds.sqlErrText();
        std::vector<std::string> out;
        for (long r = 1; r <= ds.rowCount(); ++r) out.push_back(ds.getItemString(r, "xxdm").value_or(""));
        return out;
    };
    for (const char* o : {"d_cdxx_pjxs_l", "d_cdxx_pjxs_l_2", "d_cdxx_tyyy_n2"}) {
        const auto c = codes(o);
        EXPECT_FALSE(c.empty()) << o;
        EXPECT_EQ(std::count(c.begin(), c.end(), "9"), 0) << o;
    }
    const auto all = codes("d_cdxx_gxjs");
    const auto offered = codes("d_cdxx_gxjsdmnew");
    EXPECT_EQ(std::count(all.begin(), all.end(), "99"), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "99"), 0);

    dw::DataStore sort;
    ASSERT_TRUE(sort.setDataObject("d_cdxx_sort"));
    ASSERT_EQ(sort.rowCount(), 16);
    EXPECT_EQ(sort.getItemString(1, "xxmc"), "第一位");
    EXPECT_EQ(sort.getItemString(15, "xxdm"), "15");
    EXPECT_EQ(sort.getItemString(15, "xxmc"), "第十五位");
    EXPECT_EQ(sort.getItemString(16, "xxmc"), "十五位以后");
    db().rollback();
}

TOVU_INSTANTIATE_DB_TEST(HostItemsDbTest);

} // namespace
