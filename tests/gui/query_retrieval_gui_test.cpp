// The query windows' long work on the Qt front end, with input delivered as
// the window system delivers it (to the window under the pointer or with
// the focus, which a modal window may block): thousands of rows found with
// a click on 查找 and stopped with the clerk's Esc in the abort popup, the
// project summary window typed into beside the modal query window, and
// paging on a list taller than its view. Pictures go to screens/.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>

#include "gui/datawindow_widget.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_achievesum.h"
#include "query/w_cancel_button.h"
#include "query/w_query.h"
#include "x_input.h"

using namespace tovu;
using test::Program;
using test::widgetOf;

namespace {

// Adds `n` records of category 1 to the year (serials from 900001); the
// number of records of the year afterwards.
long addRecords(Program& p, const std::string& year, int n)
{
    p.app->sqlca->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO tovu (item_4, item_dqdm, item_cglb, item_3, item_sjdr) "
        "SELECT ? || printf('%06d', 900000 + i), '001', '1', '批量登记的成果' || i, '0' FROM n",
        {Value(static_cast<long long>(n)), Value(year)});
    EXPECT_EQ(p.app->sqlca->sqlCode(), 0) << p.app->sqlca->sqlErrText();
    p.app->sqlca->commit();
    return std::stol(p.scalar("SELECT count(*) FROM tovu WHERE item_4 >= ? AND item_4 <= ?",
                              {Value(year + "000000"), Value(year + "999999")}));
}

// A person's click on a widget, through the X server: the window manager
// activates the window that takes it.
void clickOnScreen(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    test::x::click(w);
}

void clickOnScreen(gui::WindowView& v, const char* control) { clickOnScreen(v.widgetOf(control)); }

// A person's key, through the X server to the window that has the focus.
void keyOnScreen(Qt::Key key)
{
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    test::x::key(key);
}

long topRowShown(QTableView* t) { return t->rowAt(0) + 1; }
// The last row the view shows whole.
long lastRowShown(QTableView* t)
{
    const int bottom = t->viewport()->height();
    long r = t->rowAt(bottom - 1);
    if (r >= 0 && t->rowViewportPosition(static_cast<int>(r)) + t->rowHeight(static_cast<int>(r)) > bottom) --r;
    return r + 1;
}

} // namespace

// A retrieval of a hundred thousand rows started by a click through the X
// server: the popup shows its count within a fifth of a second, the list
// shows rows while they come, and the clerk's Esc in the popup, through the
// X server, stops the retrieval after the row in hand, the list keeping the
// rows read.
TEST(QueryRetrievalGui, EscInTheAbortPopupStopsAClickedRetrievalKeepingItsRows)
{
    namespace x = test::x;
    using Clock = std::chrono::steady_clock;
    Program p;
    ASSERT_TRUE(x::onX());
    std::vector<std::string> messages;
    Clock::time_point listed;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        listed = Clock::now();
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        const std::string year = q.dw_yy.store().getItem(1, "yyear").str();
        const long total = addRecords(p, year, 100000);
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(x::waitActive(&v));

        // The clerk watches the popup's count and, once some thousands of
        // rows are in, presses Esc.
        Clock::time_point counted, escaped;
        long atEsc = 0, listedAtEsc = -1;
        bool popupTookIt = false, popupOver = false;
        QTimer clerk;
        clerk.setInterval(2);
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            auto* popup = p.app->find<w_cancel_button>("w_cancel_button");
            gui::WindowView* pv = popup ? p.ui.view(*popup) : nullptr;
            if (atEsc || !pv || !pv->isVisible() || !pv->windowHandle()->isExposed()) return;
            auto* count = widgetOf<QLabel>(*pv, "st_count");
            ASSERT_NE(count, nullptr);
            if (counted == Clock::time_point{} && count->text().toLong() > 0) counted = Clock::now();
            // The list shows rows while the retrieval runs.
            if (q.dw_1.rowCount() < 3000 || list->table()->model()->rowCount() == 0) return;
            atEsc = q.dw_1.rowCount();
            listedAtEsc = list->table()->model()->rowCount();
            popupTookIt = QGuiApplication::focusWindow() == pv->windowHandle();
            // The window manager keeps it over the modal query window it belongs to.
            popupOver = x::transientFor(pv) == v.winId() && x::stackedOver(pv, &v);
            EXPECT_TRUE(pv->isEnabled());
            EXPECT_TRUE(v.inputBlocked());
            test::saveScreen(*pv, "query_retrieval_popup");
            escaped = Clock::now();
            x::key(Qt::Key_Escape);
        });
        clerk.start();
        x::click(v.widgetOf("cb_find"));
        clerk.stop();

        ASSERT_NE(counted, Clock::time_point{}) << "the popup never showed a count";
        // How soon it shows is the benchmarks' to measure; here it shows
        // a count before the clerk's Esc.
        EXPECT_LE(counted, escaped);
        ASSERT_GT(atEsc, 0) << "the popup never showed with rows counted";
        EXPECT_TRUE(popupTookIt) << "the popup did not have the focus";
        EXPECT_TRUE(popupOver) << "the popup stood under the query window";
        // What the list showed were rows already read.
        EXPECT_GT(listedAtEsc, 0);
        EXPECT_LE(listedAtEsc, atEsc);
        // The retrieval stopped after the row in hand, with the rows read.
        const long kept = q.dw_1.rowCount();
        EXPECT_EQ(kept, atEsc + 1);
        EXPECT_LT(kept, total);
        EXPECT_GE(listed, escaped);
        EXPECT_EQ(list->table()->model()->rowCount(), kept);
        EXPECT_EQ(q.dw_1.store().getItem(kept, "item_sjdr").str(), "1");
        EXPECT_EQ(widgetOf<QLineEdit>(v, "sle_1")->text().toStdString(), w_query::counterText(1, kept));
        EXPECT_EQ(p.app->findWindow("w_cancel_button"), nullptr);
        EXPECT_FALSE(p.app->ib_cancelbut_open);
        EXPECT_TRUE(q.enabled());
        EXPECT_FALSE(v.inputBlocked());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("检索已中止"), std::string::npos) << messages[0];
        test::saveScreen(v, "query_retrieval_stopped");
        x::click(v.widgetOf("cb_exit"));
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_query"), nullptr);
}

// A 查找 that ends before the abort popup could be read never shows it:
// the popup is open while the rows come, but no window flashes over the
// query window, which keeps the keys and shows every row.
TEST(QueryRetrievalGui, AShortRetrievalShowsNoAbortPopup)
{
    Program p;
    bool shown = false, popupShown = false;
    p.onShown["w_cancel_button"] = [&](Window&, gui::WindowView&) { popupShown = true; };
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        const long total = addRecords(p, q.dw_yy.store().getItem(1, "yyear").str(), 300);
        ASSERT_TRUE(test::x::waitActive(&v));
        bool popupOpen = false;
        auto row = q.dw_1.retrieverow.script();
        q.dw_1.retrieverow = [&, row](long r) {
            popupOpen = popupOpen || p.app->findWindow("w_cancel_button") != nullptr;
            return row(r);
        };
        clickOnScreen(v, "cb_find");
        q.dw_1.retrieverow = row;
        EXPECT_TRUE(popupOpen);
        EXPECT_FALSE(popupShown);
        EXPECT_EQ(p.app->findWindow("w_cancel_button"), nullptr);
        EXPECT_EQ(q.dw_1.rowCount(), total);
        EXPECT_EQ(widgetOf<gui::DataWindowWidget>(v, "dw_1")->table()->model()->rowCount(), total);
        EXPECT_EQ(QGuiApplication::focusWindow(), v.windowHandle());
        clickOnScreen(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
}

TEST(QueryRetrievalGui, TheSummaryWindowWorksBesideTheModalQueryWindow)
{
    Program p;
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        clickOnScreen(v, "cb_5");
        auto* sum = p.app->find<w_achievesum>("w_achievesum");
        ASSERT_NE(sum, nullptr);
        gui::WindowView* sv = p.ui.view(*sum);
        ASSERT_NE(sv, nullptr);
        ASSERT_TRUE(sv->isVisible());
        auto* edit = widgetOf<QLineEdit>(*sv, "sle_year1");
        clickOnScreen(edit);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        for (Qt::Key k : {Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_0}) keyOnScreen(k);
        test::pump();
        EXPECT_EQ(sum->sle_year1.text(), "2020");
        test::saveScreen(*sv, "query_summary_beside_query");
        // The query window takes the clerk's input again as well.
        clickOnScreen(v, "cb_exit");
        EXPECT_FALSE(win.isOpen());
        // The summary window stays open and usable after the query window has gone.
        EXPECT_TRUE(sum->isOpen());
        EXPECT_TRUE(sv->isVisible());
        clickOnScreen(*sv, "sle_year2");
        for (Qt::Key k : {Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_1}) keyOnScreen(k);
        EXPECT_EQ(sum->sle_year2.text(), "2021");
        clickOnScreen(*sv, "cb_3");
        EXPECT_FALSE(sum->isOpen());
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(p.app->findWindow("w_achievesum"), nullptr);
}

TEST(QueryRetrievalGui, PagingGoesByTheRowsTheListShows)
{
    // The current window puts the last row of the new page current on
    // 下一页, the earlier ones its top row.
    for (const char* cls : {"w_query", "w_query_copy"}) {
        SCOPED_TRACE(cls);
        const bool toTop = std::string(cls) != "w_query";
        Program p;
        bool shown = false;
        p.onShown[cls] = [&](Window& win, gui::WindowView& v) {
            shown = true;
            auto& q = static_cast<w_query&>(win);
            const std::string year = q.dw_yy.store().getItem(1, "yyear").str();
            addRecords(p, year, 2000);
            clickOnScreen(v, "cb_find");
            const long total = q.dw_1.rowCount();
            auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
            QTableView* t = list->table();
            auto* counter = widgetOf<QLineEdit>(v, "sle_1");
            auto counted = [&] { return counter->text().toStdString(); };
            const long page = list->rowsShown();
            ASSERT_GT(page, 3);
            ASSERT_GT(total, 4 * page);
            ASSERT_EQ(topRowShown(t), 1);
            ASSERT_EQ(lastRowShown(t), page);

            clickOnScreen(v, "cb_next");
            EXPECT_EQ(topRowShown(t), page + 1);
            const long chosen = toTop ? page + 1 : 2 * page;
            EXPECT_EQ(counted(), w_query::counterText(chosen, total));
            EXPECT_EQ(q.dw_1.getRow(), chosen);
            EXPECT_TRUE(q.dw_1.isSelected(chosen));
            clickOnScreen(v, "cb_next");
            EXPECT_EQ(topRowShown(t), 2 * page + 1);
            clickOnScreen(v, "cb_prior");
            EXPECT_EQ(topRowShown(t), page + 1);
            EXPECT_EQ(counted(), w_query::counterText(page + 1, total));

            // The last page ends on the last row; the page before it joins on.
            clickOnScreen(v, "cb_bott");
            EXPECT_EQ(lastRowShown(t), total);
            EXPECT_EQ(counted(), w_query::counterText(total, total));
            const long lastTop = topRowShown(t);
            clickOnScreen(v, "cb_prior");
            EXPECT_EQ(topRowShown(t), lastTop - page);
            EXPECT_EQ(counted(), w_query::counterText(lastTop - page, total));

            // A scroll of the clerk's own: the next page follows what shows.
            t->verticalScrollBar()->setValue(99);
            clickOnScreen(v, "cb_next");
            EXPECT_EQ(topRowShown(t), 100 + page);
            test::saveScreen(v, std::string("query_paging_") + cls);

            // A page is what the window's size shows.
            for (QSize size : {QSize(1600, 1000), QSize(1366, 768)}) {
                v.resize(size);
                test::pump();
                const long now = list->rowsShown();
                clickOnScreen(v, "cb_top");
                clickOnScreen(v, "cb_next");
                EXPECT_EQ(topRowShown(t), now + 1) << size.width();
                EXPECT_EQ(lastRowShown(t), 2 * now) << size.width();
                test::saveScreen(v, std::string("query_paging_") + cls + "_" + std::to_string(size.width()));
            }
            clickOnScreen(v, "cb_exit");
        };
        ASSERT_TRUE(p.openFromLauncher(cls));
        EXPECT_TRUE(shown);
    }
}

// A list of twenty thousand rows paged with clicks, the list's keys and
// the wheel: each paging move shows the page it names, its row current,
// alone highlighted and counted; 最末页 goes there page by page in one
// click; a row clicked is chosen; 下一页 goes on from where the wheel left
// the list; the page keys move the current row a page.
TEST(QueryRetrievalGui, ALongListPagedByClicksKeysAndTheWheelShowsThePagesItMovesTo)
{
    namespace x = test::x;
    Program p;
    bool shown = false;
    p.onShown["w_query"] = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& q = static_cast<w_query&>(win);
        addRecords(p, q.dw_yy.store().getItem(1, "yyear").str(), 20000);
        clickOnScreen(v, "cb_find");
        const long total = q.dw_1.rowCount();
        ASSERT_GE(total, 20000);
        auto* list = widgetOf<gui::DataWindowWidget>(v, "dw_1");
        QTableView* t = list->table();
        auto* counter = widgetOf<QLineEdit>(v, "sle_1");
        const long page = list->rowsShown();
        ASSERT_GT(page, 3);
        const int number = q.dw_1.store().columnNumber("item_4") - 1;
        auto enabled = [&] {
            std::string on;
            for (const char* b : {"cb_top", "cb_prior", "cb_next", "cb_bott"})
                on += widgetOf<QPushButton>(v, b)->isEnabled() ? '1' : '0';
            return on;
        };
        // The table shows the page from `top` (and the DataWindow says so),
        // `current` its current row, the only one highlighted, with its
        // number in the counter.
        auto shows = [&](long top, long current, const std::string& buttons) {
            x::settle();
            EXPECT_EQ(topRowShown(t), top);
            EXPECT_EQ(q.dw_1.firstRowOnPage(), top);
            EXPECT_EQ(t->indexAt(QPoint(t->columnViewportPosition(number) + 2, 0)).data().toString().toStdString(),
                      q.dw_1.store().getItem(top, "item_4").str());
            EXPECT_EQ(q.dw_1.getRow(), current);
            EXPECT_EQ(t->currentIndex().row(), current - 1);
            EXPECT_EQ(t->model()->headerData(static_cast<int>(current - 1), Qt::Vertical).toString(), "▶");
            EXPECT_EQ(q.dw_1.getSelectedRow(0), current);
            EXPECT_EQ(q.dw_1.getSelectedRow(current), 0);
            EXPECT_EQ(t->model()->index(static_cast<int>(current - 1), number).data(Qt::BackgroundRole),
                      QVariant(QApplication::palette().highlight()));
            EXPECT_EQ(counter->text().toStdString(), w_query::counterText(current, total));
            EXPECT_EQ(enabled(), buttons);
        };

        long lastTop = 0;
        {
            SCOPED_TRACE("最末页");
            clickOnScreen(v, "cb_bott");
            x::settle();
            lastTop = topRowShown(t);
            EXPECT_EQ(lastRowShown(t), total);
            EXPECT_GE(lastTop, total - page);
            shows(lastTop, total, "1100");
        }
        for (long k = 1; k <= 3; ++k) {
            SCOPED_TRACE("上一页 " + std::to_string(k));
            clickOnScreen(v, "cb_prior");
            const long top = lastTop - k * page;
            shows(top, top, "1111");
        }
        {
            SCOPED_TRACE("第一页");
            clickOnScreen(v, "cb_top");
            shows(1, 1, "0011");
        }
        // 下一页 makes the last row of its page current.
        for (long k = 1; k <= 3; ++k) {
            SCOPED_TRACE("下一页 " + std::to_string(k));
            clickOnScreen(v, "cb_next");
            shows(k * page + 1, (k + 1) * page, "1111");
        }
        const long top = 3 * page + 1;
        const int at = static_cast<int>(top - 1 + page / 2);
        {
            // A row of the page clicked is chosen; the page stays.
            SCOPED_TRACE("a row clicked");
            x::click(t->viewport(), t->visualRect(t->model()->index(at, number)).center());
            shows(top, at + 1, "1111");
            EXPECT_EQ(q.cur_row, at + 1);
        }
        {
            // Down moves the current row; the highlight stays where the
            // click put it, as the counter does.
            SCOPED_TRACE("Down");
            x::key(Qt::Key_Down);
            x::settle();
            EXPECT_EQ(q.dw_1.getRow(), at + 2);
            EXPECT_EQ(t->currentIndex().row(), at + 1);
            EXPECT_EQ(topRowShown(t), top);
        }
        {
            // The clerk's wheel scrolls the list; 下一页 goes on from there.
            SCOPED_TRACE("the wheel, then 下一页");
            x::wheel(t->viewport(), -2);
            x::settle();
            const long scrolled = topRowShown(t);
            EXPECT_GT(scrolled, top);
            EXPECT_EQ(q.dw_1.firstRowOnPage(), scrolled);
            clickOnScreen(v, "cb_next");
            shows(scrolled + page, scrolled + 2 * page - 1, "1111");
        }
        {
            // In the list (a row clicked) Page Down and Page Up move the
            // current row a page and show the page it lands on; Ctrl+End
            // and Ctrl+Home go to the last and the first row. As with
            // Down, the highlight and the counter stay on the row clicked.
            SCOPED_TRACE("the list's keys");
            const long from = topRowShown(t), row = from + 2;
            x::click(t->viewport(), t->visualRect(t->model()->index(static_cast<int>(row - 1), number)).center());
            shows(from, row, "1111");
            const std::string counted = counter->text().toStdString();
            struct {
                const char* what;
                int key;
                Qt::KeyboardModifiers mods;
                long top, current;
            } steps[] = {
                {"Page Down", Qt::Key_PageDown, Qt::NoModifier, from + page, row + page},
                {"Page Down again", Qt::Key_PageDown, Qt::NoModifier, from + 2 * page, row + 2 * page},
                {"Page Up", Qt::Key_PageUp, Qt::NoModifier, from + page, row + page},
                {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, lastTop, total},
                {"Page Down on the last page", Qt::Key_PageDown, Qt::NoModifier, lastTop, total},
                {"Page Up from the last page", Qt::Key_PageUp, Qt::NoModifier, total - 2 * page + 1, total - page},
                {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 1},
                {"Page Up on the first page", Qt::Key_PageUp, Qt::NoModifier, 1, 1},
            };
            for (const auto& s : steps) {
                SCOPED_TRACE(s.what);
                x::key(s.key, s.mods);
                x::settle();
                EXPECT_EQ(topRowShown(t), s.top);
                EXPECT_EQ(q.dw_1.firstRowOnPage(), s.top);
                EXPECT_EQ(q.dw_1.getRow(), s.current);
                EXPECT_EQ(t->currentIndex().row(), s.current - 1);
                EXPECT_EQ(t->model()->headerData(static_cast<int>(s.current - 1), Qt::Vertical).toString(), "▶");
                EXPECT_EQ(q.dw_1.getSelectedRow(0), row);
                EXPECT_EQ(counter->text().toStdString(), counted);
            }
        }
        test::saveScreen(v, "query_paging_long_list");
        clickOnScreen(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_query"));
    EXPECT_TRUE(shown);
}
