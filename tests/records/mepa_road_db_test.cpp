// The clerk's whole road through the main window with the real record list
// tools: add through the new-record prompt, the required-field checks, save,
// find, change of year, sort and delete, which leaves the register as it
// was; and the numbering clean-up through the window's button.
#include <algorithm>

#include "host/help.h"
#include "host/register_host_windows.h"
#include "records/mepa_fixture.h"
#include "records/w_find.h"
#include "records/w_jsxh_prompt.h"
#include "records/w_mepa_sort.h"
#include "records/w_year_prompts.h"
#include "runtime/db/transaction.h"

namespace mepa_test {

namespace {
const std::string kOther = "成果概况,课题立项、评价情况,第一完成单位情况,成果完成人员名单, ";
const std::string kName = "A道路测试成果";  // ASCII first: sorts before every other name
} // namespace

class MepaRoadDbTest : public MepaDbTest {
protected:
    // tovu_dmtj as sorted "year cglb dqdm xh item_4" lines.
    std::vector<std::string> numbering()
    {
        ResultSet rs;
        db().query("SELECT year, cglb, dqdm, xh, item_4 FROM tovu_dmtj", {}, rs);
        db().rollback();
        std::vector<std::string> out;
        for (auto& r : rs.rows)
            out.push_back(r[0].str() + " " + r[1].str() + " " + r[2].str() + " " + r[3].str() + " " + r[4].str());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string group(const std::string& year, const std::string& cglb)
    {
        const std::string where = " FROM tovu_dmtj WHERE year = ? AND cglb = ? AND dqdm = '370'";
        if (count("SELECT count(*)" + where, {year, cglb}) == 0) return "none";
        return value("SELECT xh" + where, {year, cglb}) + " " + value("SELECT item_4" + where, {year, cglb});
    }
    // A section form that saves its section: its caption leaves the list.
    void sectionFormSaves(const std::string& className)
    {
        ui.onOpen(className, [this](Window& w) {
            auto& m = *app().find<w_mepa>("w_mepa");
            const std::string caption = std::any_cast<str_parm>(app().message.PowerObjectParm).s_title + ",";
            if (const auto at = m.modified_table.find(caption); at != std::string::npos)
                m.modified_table.erase(at, caption.size());
            app().close(w);
        });
    }
    long rowOf(w_mepa& m, const std::string& name)
    {
        auto& ds = m.dw_mepa.store();
        return ds.find([&](const dw::RowView& r) { return r["item_3"].str() == name; }, 1, ds.rowCount());
    }
};

TEST_P(MepaRoadDbTest, AddSaveFindMoveSortDeleteLeavesTheRegisterAsItWas)
{
    const auto numberingBefore = numbering();
    const long recordsBefore = count("SELECT count(*) FROM tovu");

    run([&](w_mepa& m) {
        ASSERT_EQ(m.sle_year.text(), "2023");

        // Add: the prompt proposes the list's year and category; the clerk
        // types another year (Enter would press 确定 at once) and picks
        // another category.
        ui.onOpen("w_lr_year_lb", [](Window& w) {
            auto& d = static_cast<w_lr_year_lb&>(w);
            EXPECT_EQ(d.sle_year.text(), "2023");
            EXPECT_EQ(d.ddlb_zblb.text(), "应用技术");
            d.sle_year.type("2022");
            d.ddlb_zblb.chooseItem(2);
            d.cb_1.click();
        });
        m.cb_add.click();
        EXPECT_EQ(m.sle_year.text(), "2022");
        EXPECT_EQ(m.ddlb_zblb.text(), "软科学");
        EXPECT_EQ(m.l_cglb, "2");
        ASSERT_EQ(m.dw_mepa.rowCount(), 2);
        const long r = m.dw_mepa.getRow();
        ASSERT_EQ(r, 2);
        // 2022/370 ends at 000002 (category 3): numbers run over all categories.
        EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), "2022000003");
        EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_cglb").str(), "2");
        EXPECT_EQ(m.modified_table, kOther);
        EXPECT_EQ(m.modified_row, r);
        EXPECT_EQ(m.l_tag, 2);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 2/2");
        EXPECT_TRUE(m.cb_save.enabled());
        EXPECT_FALSE(m.cb_locate.enabled());
        EXPECT_FALSE(m.cb_upyear.enabled());

        // The save is refused while a required field is empty.
        ui.expectMessage("成果名称为必填项，不得为空！", "系统提示");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 2);
        EXPECT_EQ(m.dw_mepa.getColumnName(), "item_3");
        // The list's own rules refuse blanks in the name and the first unit.
        m.dw_mepa.typeText(r, "item_3", "   ");
        ui.expectMessage("必填项，不能为空!");
        EXPECT_EQ(m.dw_mepa.acceptText(), -1);
        m.dw_mepa.typeText(r, "item_3", kName);
        m.dw_mepa.typeText(r, "item_9", "  ");
        ui.expectMessage("必填项，不能为空！");
        EXPECT_EQ(m.dw_mepa.acceptText(), -1);
        m.dw_mepa.typeText(r, "item_9", "示例单位");
        EXPECT_EQ(count("SELECT count(*) FROM tovu"), recordsBefore);

        ui.expectMessage("数据存盘成功!", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 0);
        EXPECT_EQ(group("2022", "2"), "1 2022000003");
        EXPECT_FALSE(m.cb_locate.enabled());  // its sections are pending

        // The four mandatory section forms are saved in turn.
        for (auto [rb, form] : {std::pair{&m.rb_1, "w_single_input_cgkg"}, std::pair{&m.rb_8, "w_single_input"},
                                std::pair{&m.rb_10, "w_single_input"}, std::pair{&m.rb_7, "w_multi_input"}}) {
            sectionFormSaves(form);
            rb->click();
        }
        EXPECT_EQ(m.modified_table, " ");
        EXPECT_TRUE(m.cb_locate.enabled());
        EXPECT_TRUE(m.cb_upyear.enabled());

        // Find it by its name from the top, after moving to the other row.
        m.dw_mepa.clickCell(1, "item_3");
        ASSERT_EQ(m.dw_mepa.getRow(), 1);
        ui.onOpen("w_find", [](Window& w) {
            auto& f = static_cast<w_find&>(w);
            f.ddlb_c.chooseItem(1);  // 成果名称
            f.ddlb_r.chooseItem(1);  // 从头找
            f.sle_1.type("a道路");  // Latin letters in any case
            f.cb_1.click();
            f.cb_2.click();
        });
        m.cb_locate.click();
        EXPECT_EQ(m.dw_mepa.getRow(), 2);
        // The list refresh that the row change brings deselects the row again.
        EXPECT_FALSE(m.dw_mepa.isSelected(2));
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 2/2");
        EXPECT_EQ(m.pre_row, 2);
        EXPECT_EQ(m.old_item4, "2022000003");

        // Change its year: the prompt shows the year and refuses one out of range.
        ui.onOpen("w_lr_year", [this](Window& w) {
            auto& d = static_cast<w_lr_year&>(w);
            EXPECT_EQ(d.st_dispcuryear.text(), "2022");
            EXPECT_EQ(d.sle_year.text(), "2022");
            d.sle_year.type("2051");
            ui.expectMessage("年份输入必须在1980～2050之间!", "系统信息");
            d.cb_1.click();
            EXPECT_TRUE(d.isOpen());
            d.sle_year.type("2021");
            d.cb_1.click();
        });
        m.cb_upyear.click();
        EXPECT_EQ(m.dw_mepa.rowCount(), 1);  // it left the 2022 list
        EXPECT_EQ(m.st_prompt.text(), "  ");
        EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2021000004' AND item_dqdm = '370' AND item_3 = ?",
                        {kName}),
                  1);
        EXPECT_EQ(group("2022", "2"), "none");
        EXPECT_EQ(group("2021", "2"), "2 2021000004");

        // Sort the 2021 list by name, descending: the record moves last and
        // stays the current one.
        m.sle_year.enter("2021");
        ASSERT_EQ(m.dw_mepa.rowCount(), 2);
        const long before = rowOf(m, kName);
        m.dw_mepa.clickCell(before, "item_3");
        ui.onOpen("w_mepa_sort", [](Window& w) {
            auto& d = static_cast<w_mepa_sort&>(w);
            d.dw_1.mouseDown(1, 1, NoModifier);
            d.dw_1.clickCell(3, 1);  // 成果名称
            d.dw_1.mouseMove();
            d.app().dropOn(d.dw_selected);
            d.dw_selected.typeText(1, "col_sort", "D");
            d.cb_1.click();
        });
        m.cb_sort.click();
        EXPECT_EQ(rowOf(m, kName), 2);
        EXPECT_EQ(m.dw_mepa.getRow(), 2);
        EXPECT_EQ(m.pre_row, 2);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 2/2");

        // Delete it with its child rows.
        ui.answer(1, "删除本记录将同时删除与该记录有关的所有子数据", "系统信息");
        m.cb_del.click();
        EXPECT_EQ(m.dw_mepa.rowCount(), 1);
        EXPECT_EQ(rowOf(m, kName), 0);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 1/1");
        EXPECT_TRUE(m.cb_add.enabled());
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu"), recordsBefore);
    EXPECT_EQ(numbering(), numberingBefore);
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaRoadDbTest, CleanUpButtonRebuildsOrReportsAndKeepsTheOldTable)
{
    // A stale count, as an aborted save leaves it.
    db().execute("UPDATE tovu_dmtj SET xh = 9 WHERE year = '2023' AND cglb = '1' AND dqdm = '370'");
    db().commit();
    auto clickCleanUp = [this](w_mepa& m, const char* button) {
        // Nothing in the window shows the button; the clerk is given it here.
        m.cb_jsxh.setVisible(true);
        m.cb_jsxh.setEnabled(true);
        ui.onOpen("w_jsxh_prompt", [button](Window& w) {
            auto& p = static_cast<w_jsxh_prompt&>(w);
            EXPECT_TRUE(p.cb_js.visible());  // lauto is not set: the clerk decides
            p.find<CommandButton>(button)->click();
        });
        m.cb_jsxh.click();
    };
    run([&](w_mepa& m) {
        clickCleanUp(m, "cb_cancel");  // leaving rebuilds nothing and is no completion
        EXPECT_EQ(group("2023", "1"), "9 2023000004");

        refuse("tovu_dmtj", "INSERT");
        ui.expectMessage("数据整理失败，编号表保持原样。", "错误");
        clickCleanUp(m, "cb_js");
        EXPECT_EQ(group("2023", "1"), "9 2023000004");
        EXPECT_EQ(count("SELECT count(*) FROM tovu_dmtj"), 12);

        db().execute("DROP TRIGGER refuse_tovu_dmtj" + std::string(isPg() ? " ON tovu_dmtj" : ""));
        db().commit();
        ui.expectMessage("数据整理完成！", "提示");
        clickCleanUp(m, "cb_js");
        EXPECT_EQ(group("2023", "1"), "2 2023000004");
        EXPECT_EQ(count("SELECT count(*) FROM tovu_dmtj"), 12);
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaRoadDbTest, TheUnitCellIsProtectedForReportedRecordsAndForeignUnits)
{
    // Unit 373 is not marked for entry here; 2021000001/370 is reported.
    run([&](w_mepa& m) {
        auto& ds = m.dw_mepa.store();
        for (long r = 1; r <= ds.rowCount(); ++r) {
            SCOPED_TRACE(ds.getItem(r, "item_4").str() + "/" + ds.getItem(r, "item_dqdm").str());
            EXPECT_EQ(ds.isProtected(r, "item_dqdm"), ds.getItem(r, "item_dqdm").str() == "373");
        }
        m.sle_year.enter("2021");
        const long reported = ds.find([](const dw::RowView& r) { return r["item_sjdc"].str() == "1"; }, 1, ds.rowCount());
        ASSERT_GT(reported, 0);
        EXPECT_TRUE(ds.isProtected(reported, "item_dqdm"));
        EXPECT_TRUE(ds.isVisible("item_dqdm_t", 1));
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaRoadDbTest, HelpButtonsShowTheHostsTextOfTheirKey)
{
    registerHostWindows(app());
    std::vector<std::string> shown;
    auto readHelp = [&] {
        ui.onOpen("w_help", [&](Window& w) {
            shown.push_back(static_cast<w_help&>(w).mle_help.text());
            static_cast<w_help&>(w).cb_close.click();
        });
    };
    run([&](w_mepa& m) {
        readHelp();
        m.cb_help.click();
        readHelp();
        ui.onOpen("w_find", [](Window& w) {
            static_cast<w_find&>(w).cb_3.click();
            static_cast<w_find&>(w).cb_2.click();
        });
        m.cb_locate.click();
    });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], helpText(defaultHelpFile(), "w_mepa"));
    EXPECT_EQ(shown[1], helpText(defaultHelpFile(), "w_find"));
    EXPECT_FALSE(shown[1].empty());
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(MepaRoadDbTest);

} // namespace mepa_test
