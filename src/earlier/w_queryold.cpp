/*
 * Runs the earlier query window on top of w_query, with one year and one category in place of a
 * range. The constructor sets up the controls, open reads the year list and posts user_open, and
 * startUp picks the first values and loads the list. Every later change of year or category also
 * ends in retrieveYear, which uses l_cglb, so the category has to be set before it is called. The
 * window is disabled from construction until the first retrieval is over.
 */
#include "earlier/w_queryold.h"

#include "earlier/earlier_settings.h"
#include "records/list_tools.h"
#include "runtime/db/transaction.h"

namespace tovu {

w_queryold::w_queryold(Application& app) : w_query(app, "w_queryold")
{
    setEnabled(false);
    st_yy.setText("请选择年份");
    st_1.setText("请选择成果类型");
    st_2.setText("检索式：");
    // The casts give the controls of different classes one common pointer type, which the braced
    // list needs.
    for (Control* c : {static_cast<Control*>(&st_3), static_cast<Control*>(&st_yy), static_cast<Control*>(&st_1),
                       static_cast<Control*>(&st_2)})
        c->setEnabled(false);
    ddlb_zblb.setItems({"应用技术", "软科学", "基础理论"});
    ddlb_zblb.setText("应用技术");
    dw_1.setDataObject("d_tovu_all_year");
    // This form has no year range, no find button and no batch operations.
    for (Control* c : {static_cast<Control*>(&st_4), static_cast<Control*>(&dw_yy1), static_cast<Control*>(&cb_find),
                       static_cast<Control*>(&cb_4), static_cast<Control*>(&cb_3), static_cast<Control*>(&cb_del),
                       static_cast<Control*>(&gb_2), static_cast<Control*>(&cb_2), static_cast<Control*>(&cb_5)})
        c->setVisible(false);

    nextPageSelectsTop_ = true;
    defineEvent("user_open", [this] { startUp(); });
    ddlb_zblb.selectionchanged = [this](int index) { categoryChanged(index); };
    dw_yy.itemchanged = [this](long, const std::string&, const std::string& data) {
        retrieveYear(data);
        return 0;
    };
    dw_yy1.itemchanged = nullptr;
    cb_help.clicked = [this] { records::openHelp(this->app(), "w_queryold"); };

    setLayout(column({
        "st_3",
        row({"sle_1", "st_yy", "dw_yy", "st_1", "ddlb_zblb", "cb_tj", "cb_pr", "cb_help", "cb_exit"}),
        "dw_1",
        row({"cb_top", "cb_prior", "cb_next", "cb_bott", "cb_sort", "cb_saveas", "cb_selefd", "cb_gbtxt"}),
        group("gb_1", {column({row({"ddlb_colname", "ddlb_op", "ddlb_data", "cb_addbds", "cb_clsbds", "cb_1", "cb_zkh",
                                    "cb_ykh", "cb_and", "cb_or", "cb_not", "cb_query"}),
                               row({"st_2", "mle_1", "cb_reset"})})}),
        row({"ddlb_colname_all", "dw_2", "dw_3"}),
    }));
}

// Registration numbers begin with the year: "2023" becomes "2023%", which matches 2023000001. An
// empty year gives "%", which matches every number.
std::string w_queryold::yearPattern(const std::string& year) { return year + "%"; }

void w_queryold::open()
{
    earlier::runImportCleanUp(app(), earlier::kQueryOldSettings);
    readYearLists({&dw_yy});
    post_event("user_open");
}

void w_queryold::startUp()
{
    Transaction* t = app().sqlca.get();
    dw::DataStore* years = dw_yy.store().getChild("yyear");
    dw_yy.store().insertRow(0);
    dw_yy.setRow(1);
    // Preselects the first year of the drop-down's list; with no years in it the field stays as
    // inserted.
    if (years && years->rowCount() > 0) dw_yy.store().setItem(1, "yyear", years->getItem(1, "year"));
    l_cglb = "1";
    ddlb_zblb.selectItem(1);
    for (dw::DataWindow* d : {&dw_1, &dw_2, &dw_3}) d->setTransObject(t);
    retrieveYear(yearOf(dw_yy));
    refillFieldList();
    fillFieldList(ddlb_colname_all, dw_3);
}

void w_queryold::categoryChanged(int index)
{
    // An index outside 1 to 3 leaves category and condition fields as they are, but the list is
    // still retrieved again below.
    if (index >= 1 && index <= 3) {
        l_cglb = std::to_string(index);
        dw_2.setDataObject(index == 1 ? "d_tovu_query_item" : "d_tovu_query_item_jcll");
    }
    retrieveYear(yearOf(dw_yy));
    dw_1.setRowFocusIndicator(dw::RowIndicator::Hand);
    dw_2.setTransObject(app().sqlca.get());
    refillFieldList();
}

void w_queryold::refillFieldList()
{
    ddlb_colname.reset();
    fillFieldList(ddlb_colname, dw_2);
    ddlb_colname.selectItem(1);
    ddlb_colname_selectionchanged();
}

void w_queryold::retrieveYear(const std::string& year)
{
    // The filter and sort the clerk set stay on the list across retrievals.
    dw::DataStore& list = dw_1.store();
    std::string failure;
    // Cleared before each retrieval, so that an abort of an earlier one isn't reported for this
    // one.
    aborted_ = false;
    long rows = 0;
    // The rows are numbered in the order they arrive, those the filter
    // hides as well, so that 恢复 lists them all in that order.
    const std::string filter = list.filterText();
    list.setFilter("");
    list.filter();
    dw_1.setTransObject(app().sqlca.get());
    rows = dw_1.retrieve({Value(yearPattern(year)), Value(l_cglb)});
    if (rows < 0) {
        // The error text is taken before the rollback, so that the message at the end shows the
        // cause of the failed retrieval.
        failure = list.sqlErrText();
        app().sqlca->rollback();
    }
    // However the retrieval went, the popup is gone and the window usable.
    endRetrieval();
    setEnabled(true);
    // Numbers are given while no filter is active. If five rows arrive and the filter keeps the
    // second and fourth, those show 2 and 4, not 1 and 2.
    for (long r = 1; r <= list.rowCount(); ++r) list.setItem(r, "jlh", Value(static_cast<long long>(r)));
    // Writing jlh marks the rows as changed, though the number belongs to no table column; this
    // clears the marks.
    list.resetUpdate();
    if (!filter.empty()) {
        list.setFilter(filter);
        list.filter();
    }
    // Taken after the filter is back, so it counts the rows shown, while rows holds the number
    // retrieved and is what the abort message gives. It must be set before user_locrec is
    // triggered.
    rec_count = list.rowCount();
    trigger_event("user_locrec");
    if (rows < 0)
        messageBox("检索失败", "查询结果未能检索：" + failure, Icon::StopSign);
    else if (aborted_)
        messageBox("提示", "检索已中止，列表中是中止前已检索到的" + std::to_string(rows) + "条记录。");
}

} // namespace tovu
