/*
 * Drives the query window and its cross-tab window by scripted clicks, and builds the plain GROUP
 * BY that the cross-tab is measured against. The handlers are registered first; opening w_query
 * then fills in the years, runs the search and clicks through to w_query_tj, where the caller's
 * work runs nested inside both windows. One table entry names the items to choose and the SQL for
 * them, so the two must be changed together.
 */
#include "crosstab_run.h"

#include "query/crosstab.h"
#include "query/w_query.h"
#include "query/w_query_tj.h"
#include "query/w_select_bl.h"
#include "register_data.h"
#include "runtime/ui/scripted_ui.h"
#include "session.h"

namespace tovu::bench {

// The benchmark's kind argument is the index here. The last entry joins on both key columns, so a
// record with three persons counts three times.
const CrossTabKind kCrossTabs[3] = {
    {"item_21", "item_126", "SELECT t.item_21, t.item_126, count(*) FROM tovu t"},
    {"sl_jf", "item_21",
     "SELECT t.item_21, sum(t.item_141), sum(t.item_148), sum(t.item_142), sum(t.item_143), sum(t.item_144), "
     "sum(t.item_145) FROM tovu t"},
    {"item_181", "item_184",
     "SELECT c.item_181, c.item_184, count(*) FROM tovu t JOIN cgwcr c ON c.item_4 = t.item_4 AND "
     "c.item_dqdm = t.item_dqdm"},
};

std::vector<std::string> crossTabRange()
{
    // The last year is included, hence the -1: a first year of 1990 and 20 years would give
    // "1990000000" to "2009999999".
    const std::string from = std::to_string(kFirstYear), to = std::to_string(kFirstYear + kYears - 1);
    return {from + "000000", to + "999999"};
}

std::string crossTabGroupBy(const CrossTabKind& kind)
{
    // The sl_jf SELECT has a single plain column before its sums, so grouping by position 2 would
    // name an aggregate.
    return std::string(kind.groupBy) + " WHERE t.item_4 >= ? AND t.item_4 <= ?" +
           (std::string(kind.row) == "sl_jf" ? " GROUP BY t.item_21" : " GROUP BY 1, 2");
}

int entryOf(DropDownListBox& list, const std::string& column)
{
    for (int i = 1; i <= list.totalItems(); ++i)
        if (splitItemEntry(list.itemText(i)).column == column) return i;
    // List entries count from 1, which leaves 0 free to mean that no entry has the column.
    return 0;
}

std::string inCrossTabWindow(const std::string& url, const CrossTabKind& kind,
                             const std::function<void(w_query_tj&)>& work, long* listed)
{
    ScriptedUi ui;
    Session session(ui, url, "tj");
    auto& app = session.app;
    app->gs_usertype = Value(std::string("1"));
    const std::vector<std::string> range = crossTabRange();
    std::string failed;
    ui.onOpen("w_select_bl", [](Window& w) { static_cast<w_select_bl&>(w).cb_ok.click(); });  // every value
    ui.onOpen("w_query_tj", [&](Window& w) {
        auto& tj = static_cast<w_query_tj&>(w);
        const int r = entryOf(tj.ddlb_zl, kind.row), c = entryOf(tj.ddlb_bl, kind.column);
        if (!r || !c) {
            failed = "the catalogue lacks the items";
        } else {
            tj.ddlb_zl.chooseItem(r);
            tj.ddlb_bl.chooseItem(c);
            work(tj);
        }
        app->close(tj);
    });
    ui.onOpen("w_query", [&](Window& w) {
        auto& q = static_cast<w_query&>(w);
        // Only the year part of each bound is typed, so the list and the baseline cover the same
        // years.
        q.dw_yy.typeText(1, "yyear", range[0].substr(0, 4));
        q.dw_yy.acceptText();
        q.dw_yy1.typeText(1, "yyear", range[1].substr(0, 4));
        q.dw_yy1.acceptText();
        q.cb_find.click();
        if (listed) *listed = q.dw_1.rowCount();
        q.cb_tj.click();
        app->close(q);
    });
    app->open<w_query>();
    // A missing item is reported ahead of script problems; an empty result means the run
    // succeeded.
    if (!failed.empty()) return failed;
    return ui.problems();
}

} // namespace tovu::bench
