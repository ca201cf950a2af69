// The main window: unit change, moving a record to another year or
// category, deleting, paging and sorting.
#include "records/mepa_fixture.h"
#include "records/w_year_prompts.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"

namespace mepa_test {

// Drives the main window through actions that change a record's key or group, remove it, or change
// its place on screen. Each test scripts the window inside run(), then queries the stored tables
// and finishes with uiDone(ui). A record is keyed by item_4 (year plus six-digit serial) and
// item_dqdm, and its child rows carry the same pair, so a move has to rewrite them together.
// tovu_dmtj holds, per year, cglb and dqdm, the record count in xh and the highest number in
// item_4, and must follow each move or delete. Expected messages and prompt answers are registered
// before the click that raises them.
class MepaMovesDbTest : public MepaDbTest {
protected:
    // Sums the rows stored under one key over four child tables. dcqkk is not among them, so tests
    // that care about it count it separately.
    long childRows(const std::string& item4, const std::string& dqdm)
    {
        long n = 0;
        // A table name cannot be a bound parameter, so it is joined into the text from this fixed
        // list, while the key values are bound.
        for (const char* t : {"cgwcdw", "cgwcr", "jdwyhmd", "zlqk"})
            n += count(std::string("SELECT count(*) FROM ") + t + " WHERE item_4 = ? AND item_dqdm = ?", {item4, dqdm});
        return n;
    }
};

TEST_P(MepaMovesDbTest, UnitChangeRenumbersAndMovesTheChildRows)
{
    const long children = childRows("2023000001", "370");
    // With no child rows at the start, the later comparison of counts would pass as 0 == 0 and
    // prove nothing.
    ASSERT_GT(children, 0);
    run([&](w_mepa& m) {
        const long r = goTo(m, "2023000001", "370");
        // A failed ASSERT leaves only this lambda; the database checks after run() still execute.
        ASSERT_GT(r, 0);
        // 2023/372 holds serial 000001 (category 2): the next one is 000002.
        m.dw_mepa.typeText(r, "item_dqdm", "372");
        // The new number must appear when the cell is accepted, before any save. Serials run per
        // year and unit over all categories, so the category 2 record counts here too.
        m.dw_mepa.acceptText();
        EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), "2023000002");
        EXPECT_EQ(m.l_tag, 1);
        // Back to the stored unit: back to the stored number.
        m.dw_mepa.typeText(r, "item_dqdm", "370");
        m.dw_mepa.acceptText();
        EXPECT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), "2023000001");
        // No acceptText follows this time: the save itself has to take over the text still pending
        // in the cell.
        m.dw_mepa.typeText(r, "item_dqdm", "372");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        // The remembered key must move on with the save, since the record is now stored under the
        // new unit.
        EXPECT_EQ(m.old_itemdqdm, "372");
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2023000002' AND item_dqdm = '372'"), 1);
    EXPECT_EQ(childRows("2023000002", "372"), children);
    EXPECT_EQ(childRows("2023000001", "370"), 0);
    // The count is 1, not 2, because the other 2023 record of unit 372 belongs to category 2.
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '372'"), "1");
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "1");
    // Unit 370 had two records in this group; losing 2023000001 lowers the count to 1 but leaves
    // the highest number as it was.
    EXPECT_EQ(value("SELECT item_4 FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2023000004");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, AFailedChildMoveLeavesTheRecordWhereItWas)
{
    // A stray child row already holds the new key: the move collides.
    db().execute("INSERT INTO cgwcdw (item_4, item_dqdm, item_176, item_170) VALUES ('2023000001', '371', 1, '残留')");
    // Left uncommitted, the stray row would not be visible to another connection.
    db().commit();
    run([&](w_mepa& m) {
        const long r = goTo(m, "2023000001", "370");
        ASSERT_GT(r, 0);
        m.dw_mepa.typeText(r, "item_dqdm", "371");
        m.dw_mepa.acceptText();
        // Unit 371 has no 2023 record, so its first serial is 000001: the number stays the same
        // and only the unit changes, which is exactly the stray row's key.
        ASSERT_EQ(m.dw_mepa.store().getItem(r, "item_4").str(), "2023000001");
        ui.expectMessage("数据存盘失败!", "系统信息");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 1);
        // The refused save leaves the edit pending, so its mark is cleared by hand before the
        // script ends.
        m.l_tag = 0;
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_dqdm = '371' AND item_4 LIKE '2023%'"), 0);
    // No numbering group may be left behind for the unit the record never reached.
    EXPECT_EQ(count("SELECT count(*) FROM tovu_dmtj WHERE year = '2023' AND dqdm = '371'"), 0);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, YearChangeRenumbersWithChildRowsAndExportLog)
{
    // 2021000001/370 is reported and has child rows and an export log row.
    const long children = childRows("2021000001", "370");
    run([&](w_mepa& m) {
        m.sle_year.enter("2021");
        ASSERT_EQ(m.dw_mepa.store().getItem(1, "item_4").str(), "2021000001");
        // A year outside the range is refused before anything happens.
        answer("w_lr_year", "1979");
        ui.expectMessage("年份输入必须在1980～2050之间!", "系统信息");
        m.cb_upyear.click();
        answer("w_lr_year", "2024");
        m.cb_upyear.click();
        // The record has left the 2021 list, which held three rows.
        EXPECT_EQ(m.dw_mepa.rowCount(), 2);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 1/2");
        EXPECT_EQ(m.st_prompt.text(), "  ");
        // The year picker must now offer 2024; find returns a row number, so a value above 0 means
        // the year is there.
        EXPECT_GT(m.dwc->find([](const dw::RowView& r) { return r["year"].str() == "2024"; }, 1, m.dwc->rowCount()), 0);
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2024000001' AND item_dqdm = '370'"), 1);
    EXPECT_EQ(childRows("2024000001", "370"), children);
    EXPECT_EQ(count("SELECT count(*) FROM dcqkk WHERE item_4 = '2024000001' AND item_dqdm = '370'"), 1);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2024' AND cglb = '1' AND dqdm = '370'"), "1");
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2021' AND cglb = '1' AND dqdm = '370'"), "1");
    EXPECT_EQ(value("SELECT item_4 FROM tovu_dmtj WHERE year = '2021' AND cglb = '1' AND dqdm = '370'"), "2021000002");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, CategoryChangeKeepsTheNumberAndCountsOver)
{
    // Both fields are filled first so that finding them empty after the move shows that the move
    // cleared them.
    db().execute("UPDATE tovu SET item_123 = '1', item_51 = '2' WHERE item_4 = '2023000001' AND item_dqdm = '370'");
    db().commit();
    run([&](w_mepa& m) {
        ASSERT_GT(goTo(m, "2023000001", "370"), 0);
        // The prompt answers category codes: cancel, and OK on the current
        // category, change nothing; OK on another moves the record there.
        auto choose = [&](int item, const char* button) {
            ui.onOpen("w_lr_cglb", [item, button](Window& w) {
                auto& d = static_cast<w_lr_cglb&>(w);
                EXPECT_EQ(d.st_dispcurlb.text(), "应用技术");
                EXPECT_EQ(d.ddlb_1.text(), "应用技术");
                // Item 0 leaves the proposed category selected, so OK then confirms the current
                // one.
                if (item) d.ddlb_1.chooseItem(item);
                d.find<CommandButton>(button)->click();
            });
            m.cb_upcglb.click();
        };
        // Another category is picked before cancelling, so the selection alone must have no
        // effect.
        choose(2, "cb_exit");
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        choose(0, "cb_1");
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "2");
        choose(2, "cb_1");
        // The list shows one category at a time, so the moved record drops out of it.
        EXPECT_EQ(m.dw_mepa.rowCount(), 2);
        EXPECT_EQ(m.st_prompt.text(), "  ");
    });
    EXPECT_EQ(value("SELECT item_cglb FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "2");
    EXPECT_EQ(value("SELECT item_123 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "");
    EXPECT_EQ(value("SELECT item_51 FROM tovu WHERE item_4 = '2023000001' AND item_dqdm = '370'"), "");
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '2' AND dqdm = '370'"), "1");
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2023' AND cglb = '1' AND dqdm = '370'"), "1");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, DeleteRemovesTheRecordWithAllItsRows)
{
    run([&](w_mepa& m) {
        m.sle_year.enter("2021");
        ASSERT_EQ(m.dw_mepa.store().getItem(1, "item_4").str(), "2021000001");
        // No keeps everything.
        ui.answer(2, "确认吗？", "系统信息");
        m.cb_del.click();
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        // Answer 1 is Yes, where 2 above was No.
        ui.answer(1, "删除本记录将同时删除与该记录有关的所有子数据", "系统信息");
        m.cb_del.click();
        EXPECT_EQ(m.dw_mepa.rowCount(), 2);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: 1/2");
        EXPECT_EQ(m.modified_table, " ");
        // Black means no section is pending; blue marks one still to be entered.
        EXPECT_EQ(m.rb_1.textColor(), rgb(0, 0, 0));
        EXPECT_TRUE(m.cb_jsxh.enabled());
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2021000001' AND item_dqdm = '370'"), 0);
    EXPECT_EQ(childRows("2021000001", "370"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM dcqkk WHERE item_4 = '2021000001' AND item_dqdm = '370'"), 0);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2021' AND cglb = '1' AND dqdm = '370'"), "1");
    EXPECT_EQ(value("SELECT item_4 FROM tovu_dmtj WHERE year = '2021' AND cglb = '1' AND dqdm = '370'"), "2021000002");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, AFailedDeleteIsRolledBackAndTheRowStays)
{
    // Makes the delete fail at the export log, so that whatever was removed from the other tables
    // has to come back.
    refuse("dcqkk", "DELETE");
    const long children = childRows("2021000001", "370");
    run([&](w_mepa& m) {
        m.sle_year.enter("2021");
        ui.answer(1, "确认吗？");
        ui.expectMessage("数据删除失败!", "系统信息");
        m.cb_del.click();
        EXPECT_EQ(m.dw_mepa.rowCount(), 3);
        EXPECT_EQ(m.dw_mepa.store().getItem(1, "item_4").str(), "2021000001");
        // The row must be back in the list and no longer counted as deleted.
        EXPECT_EQ(m.dw_mepa.store().deletedCount(), 0);
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_4 = '2021000001' AND item_dqdm = '370'"), 1);
    EXPECT_EQ(childRows("2021000001", "370"), children);
    EXPECT_EQ(value("SELECT xh FROM tovu_dmtj WHERE year = '2021' AND cglb = '1' AND dqdm = '370'"), "2");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, PagingSwitchesTheButtons)
{
    run([&](w_mepa& m) {
        // With one row per page, each click moves a single record, so three records give 1, 2, 3.
        m.dw_mepa.setRowsPerPage(1);
        m.cb_next.click();
        EXPECT_EQ(m.dw_mepa.getRow(), 2);
        EXPECT_TRUE(m.cb_next.enabled());
        m.cb_next.click();
        EXPECT_FALSE(m.cb_next.enabled());
        EXPECT_FALSE(m.cb_bott.enabled());
        m.cb_prior.click();
        m.cb_prior.click();
        EXPECT_FALSE(m.cb_prior.enabled());
        EXPECT_FALSE(m.cb_top.enabled());
        m.cb_bott.click();
        EXPECT_EQ(m.dw_mepa.getRow(), 3);
        EXPECT_EQ(m.scroll_id, "0");
        EXPECT_EQ(m.pre_row, 3);
        EXPECT_EQ(m.st_prompt.text(), "  ");
        m.cb_top.click();
        EXPECT_EQ(m.dw_mepa.getRow(), 1);
        EXPECT_FALSE(m.cb_top.enabled());
        EXPECT_TRUE(m.cb_bott.enabled());
    });
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(MepaMovesDbTest, ASaveAfterASortActsOnTheRecordShown)
{
    std::string key;
    run([&](w_mepa& m) {
        auto& ds = m.dw_mepa.store();
        m.dw_mepa.clickCell(2, "item_3");
        // The key joins number and unit because different units can hold the same number.
        key = ds.getItem(2, "item_4").str() + ds.getItem(2, "item_dqdm").str();
        // Cancel changes nothing.
        answer("w_mepa_sort", "0");
        m.cb_sort.click();
        EXPECT_EQ(ds.sortText(), "");
        answer("w_mepa_sort", "item_3 D");
        m.cb_sort.click();
        // The row is read again because sorting may have moved the record.
        const long r = m.dw_mepa.getRow();
        EXPECT_EQ(ds.getItem(r, "item_4").str() + ds.getItem(r, "item_dqdm").str(), key);
        EXPECT_EQ(m.sle_1.text(), " 当前记录: " + std::to_string(r) + "/3");
        EXPECT_EQ(m.pre_row, r);
        // Descending in the text order of the list (GBK order).
        for (long i = 1; i < 3; ++i)
            EXPECT_GE(text::compareInOrder(ds.getItem(i, "item_3").str(), ds.getItem(i + 1, "item_3").str()), 0);
        // This value serves as a marker: looking it up afterwards shows which record the save
        // really wrote.
        m.dw_mepa.typeText(r, "item_120", "3702023Y0077");
        ui.expectMessage("数据存盘成功!");
        m.cb_save.click();
        EXPECT_EQ(m.l_tag, 0);
    });
    EXPECT_EQ(count("SELECT count(*) FROM tovu WHERE item_120 = '3702023Y0077'"), 1);
    EXPECT_EQ(value("SELECT item_4 || item_dqdm FROM tovu WHERE item_120 = '3702023Y0077'"), key);
    EXPECT_TRUE(uiDone(ui));
}

// The TEST_P bodies above run only once the suite is instantiated.
TOVU_INSTANTIATE_DB_TEST(MepaMovesDbTest);

} // namespace mepa_test
