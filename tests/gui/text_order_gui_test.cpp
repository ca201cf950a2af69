// The main list sorted by achievement name through the sort dialog, as a
// clerk drags the column over and confirms: Chinese names follow GBK order
// (pinyin for the common characters), not the order of their code points.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "gui/datawindow_widget.h"
#include "program_fixture.h"
#include "records/w_mepa.h"
#include "records/w_mepa_sort.h"

using namespace tovu;
using test::click;
using test::Program;
using test::widgetOf;

namespace {

// Null when the view has no such widget, so callers assert the result before they use it.
QTableView* tableOf(gui::WindowView& v, const char* name)
{
    auto* dw = widgetOf<gui::DataWindowWidget>(v, name);
    return dw ? dw->table() : nullptr;
}

} // namespace

TEST(TextOrderGui, TheMainListSortsChineseNamesInPinyinOrder)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    const std::string year = p.scalar("SELECT max(substr(item_4, 1, 4)) FROM tovu");
    const std::string unit = p.scalar("SELECT unit_code FROM userid");
    Transaction& t = *p.app->sqlca;
    // Clears this year's category 1 rows, so that the list can be expected to hold just the four
    // inserted below. Only an SQL error fails here.
    ASSERT_NE(t.execute("DELETE FROM tovu WHERE item_4 LIKE ? AND item_cglb = '1'", {Value(year + "%")}), kSqlError);
    // Inserted in code point order (中 4E2D, 智 667A, 测 6D4B, 高 9AD8), so neither an unsorted list
    // nor a code point sort can pass for the pinyin order ce, gao, zhi, zhong.
    const char* names[] = {"中药材种植技术", "智能温室装置", "测绘数据处理", "高速公路检测"};
    // With year 2021 the rows get item_4 2021900001 to 2021900004.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(t.execute("INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3) VALUES (?, ?, '1', ?)",
                            {Value(year + "90000" + std::to_string(i + 1)), Value(unit), Value(names[i])}),
                  kSqlOk)
            << t.sqlErrText();
    ASSERT_EQ(t.commit(), kSqlOk);

    // A failed ASSERT in a handler leaves only that handler, so this flag tells the main list's
    // handler that the dialog's steps ran to their end.
    bool sorted = false;
    p.onShown["w_mepa_sort"] = [&](Window& w, gui::WindowView& v) {
        auto& sort = static_cast<w_mepa_sort&>(w);
        QTableView* source = tableOf(v, "dw_1");
        QTableView* chosen = tableOf(v, "dw_selected");
        ASSERT_TRUE(source && chosen);
        // Store rows count from 1 and model rows from 0: row 3 here is the row dragged below as
        // index 2.
        ASSERT_EQ(sort.dw_1.store().getItem(3, "col_name").str(), "item_3");
        const QPoint from = source->visualRect(source->model()->index(2, 0)).center();
        const QPoint to = chosen->viewport()->rect().center();
        test::x::drag(source->viewport(), from, chosen->viewport(), to);
        ASSERT_EQ(sort.dw_selected.rowCount(), 1);
        auto* ok = widgetOf<QPushButton>(v, "cb_1");
        test::x::click(ok);
        test::pump();
        sorted = true;
    };
    bool shown = false;
    // Both handlers must be registered before the launcher opens the list; the dialog's runs while
    // this one is at its sort click.
    p.onShown["w_mepa"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_mepa&>(win);
        QTableView* table = tableOf(v, "dw_mepa");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->model()->rowCount(), 4);
        auto* b = widgetOf<QPushButton>(v, "cb_sort");
        ASSERT_NE(b, nullptr);
        click(b, b->rect().center());
        test::pump();
        EXPECT_TRUE(sorted);
        std::vector<std::string> shownNames;
        // Reads the names as the table displays them, not from the store.
        for (int r = 0; r < 4; ++r) shownNames.push_back(table->model()->index(r, 2).data().toString().toStdString());
        EXPECT_EQ(shownNames, (std::vector<std::string>{"测绘数据处理", "高速公路检测", "智能温室装置", "中药材种植技术"}));
        for (const QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
            v.resize(size);
            test::pump();
            test::saveScreen(v, "text_order_w_mepa_" + std::to_string(size.width()));
        }
        auto* exit = widgetOf<QPushButton>(v, "cb_exit");
        click(exit, exit->rect().center());
        test::pump();
        if (w.isOpen()) p.app->close(w);
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    // Without this the test would pass with no check made if the list never showed.
    EXPECT_TRUE(shown);
}
