// The cross-tabulation window: item lists, the run, header re-layout,
// preview, paging, printing, saving and help.
#include "query/w_query_tj.h"

#include "query/crosstab.h"
#include "query/w_query.h"
#include "records/list_tools.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/expression_seam.h"
#include "shared/saveas.h"
#include "shared/structures.h"
#include "shared/w_print_page.h"
#include "shared/w_prompt.h"
#include "shared/w_saveas.h"

namespace tovu {

namespace {

// Strips the plain space character at both ends and nothing else, so tabs and full-width blanks
// stay.
std::string trimmed(const std::string& s)
{
    auto b = s.find_first_not_of(' ');
    // A string of blanks has no first character to cut from. Without this return, substr would be
    // called with npos and throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The table as it is saved, what the clerk sees of it: the row names
// without the blanks that indent them on screen, no hidden column (the row
// code), and the value cells, which hold their figures as text ("7   ",
// "12.50   "), as numbers, with two places where the run wrote sums.
void figuresOf(const dw::DataStore& tj, dw::DataStore& out)
{
    const dw::DataObject* object = tj.object();
    // A table without a data object leaves out untouched.
    if (!object) return;
    // The types and display flags below are changed on this copy, so the table on screen keeps its
    // text columns.
    auto saved = std::make_shared<dw::DataObject>(*object);
    std::vector<std::size_t> figures;
    const int zl = saved->columnIndex("zl");
    for (std::size_t i = 0; i < saved->columns.size(); ++i) {
        const std::string& name = saved->columns[i].name;
        const auto visible = saved->columns[i].props.find("visible");
        // A hidden column is flagged, not removed: its index must go on matching the column
        // numbers of tj, from which the values are read further down.
        if (visible != saved->columns[i].props.end() && visible->second == "0") saved->columns[i].displayed = false;
        if (name.rfind("bl", 0) != 0 || !saved->columns[i].displayed) continue;
        bool sums = false;
        // One cell with a point decides for the whole column: "7   " above "12.50   " makes both
        // decimal(2), while a column of whole figures becomes long. The scan stops at the first
        // point found.
        for (long r = 1; r <= tj.rowCount() && !sums; ++r)
            sums = tj.getItem(r, static_cast<int>(i + 1)).str().find('.') != std::string::npos;
        saved->columns[i].type = *dw::ColumnType::parse(sums ? "decimal(2)" : "long");
        figures.push_back(i);
    }
    std::vector<std::vector<Value>> rows;
    rows.reserve(static_cast<std::size_t>(tj.rowCount()));
    for (long r = 1; r <= tj.rowCount(); ++r) {
        std::vector<Value> row;
        for (std::size_t i = 0; i < saved->columns.size(); ++i) row.push_back(tj.getItem(r, static_cast<int>(i + 1)));
        for (std::size_t i : figures) {
            // A blank cell becomes null and not 0, and so does a text the column's type does not
            // accept.
            const std::string cell = trimmed(row[i].str());
            row[i] = cell.empty() ? Value() : saved->columns[i].type.accept(Value(cell)).value_or(Value());
        }
        // zl counts from 1, as getItem does, while row counts from 0, hence the zl - 1. The test
        // for zl > 0 covers a table without that column.
        if (zl > 0 && !row[static_cast<std::size_t>(zl - 1)].isNull())
            row[static_cast<std::size_t>(zl - 1)] = Value(trimmed(row[static_cast<std::size_t>(zl - 1)].str()));
        rows.push_back(std::move(row));
    }
    // Each row holds one value for each column of saved, in its order, hidden ones included, so
    // rows and object belong together.
    out.setDataObject(saved);
    out.setData(std::move(rows));
}

// Code lists retrieved without their item column as argument.
bool takesNoArgument(const std::string& codeList)
{
    // loadRowList negates this answer. A new list whose statement takes no item column has to be
    // added here, or it is retrieved as if it took one.
    return codeList == "d_cdxx_dqdm" || codeList == "d_dwsx_qyjjlx" || codeList == "d_ktly_gjjh" ||
           codeList == "d_cdxx_name" || codeList == "d_ktly_gjjh_new";
}

// Keeps the order and number of the list's rows. A null code or name becomes an empty string, so
// no row is dropped.
std::vector<CodeRow> codeRows(const dw::DataStore& list)
{
    std::vector<CodeRow> rows;
    rows.reserve(static_cast<std::size_t>(list.rowCount()));
    for (long r = 1; r <= list.rowCount(); ++r)
        rows.push_back({list.getItemString(r, "xxdm").value_or(""), list.getItemString(r, "xxmc").value_or("")});
    return rows;
}

// Used on answers of describe, which are text. stoi reads a leading number, so "120" gives 120; a
// text without one, or a number too big for int, gives 0 instead of an exception.
int toInt(const std::string& s)
{
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

} // namespace

// cb_tj_clicked recognises these two entries by the captions they begin with, so a caption changed
// here must be changed in its checks too.
std::string w_query_tj::personNameEntry() { return itemEntry("研制人姓名", "item_180", "d_cdxx_name"); }
std::string w_query_tj::personRankEntry() { return itemEntry("研制人排名", "item_187", "d_cdxx_sort"); }

w_query_tj::w_query_tj(Application& app) : Window(app, "w_query_tj", WindowKind::Response)
{
    setTitle("数据查询结果统计");
    setGeometry(0, 0, 3600, 2100);
    gb_1.setTextColor(rgb(255, 0, 0));
    // The column item can be left empty, which cb_tj_clicked takes as a run with a single total
    // column.
    ddlb_bl.setAllowEdit(true);
    st_3.setTextColor(rgb(128, 0, 0));
    st_3.setFont({"", 9, true});
    st_3.setVisible(false);
    cb_cancel_preview.setEnabled(false);
    cb_first.setEnabled(false);
    cb_prior.setEnabled(false);
    // These four hold the lists and person rows a run works with and are not shown to the clerk.
    for (Control* c : {static_cast<Control*>(&dw_zl), static_cast<Control*>(&dw_bl), static_cast<Control*>(&dw_1),
                       static_cast<Control*>(&dw_cgwcr)})
        c->setVisible(false);
    dw_tj.setGeometry(0, 0, 3500, 1500);

    cb_tj.clicked = [this] { cb_tj_clicked(); };
    // The constructor's parameter app hides the method of that name, so the lambdas, which capture
    // just this, have to write this->app().
    cb_help.clicked = [this] { records::openHelp(this->app(), "w_query_tj"); };
    cb_exit.clicked = [this] { this->app().close(*this); };
    ddlb_zl.selectionchanged = [this](int) { ddlb_zl_selectionchanged(); };
    ddlb_bl.selectionchanged = [this](int) { ddlb_bl_selectionchanged(); };
    dw_tj.clicked = [this] { dw_tj_clicked(); };
    dw_tj.losefocus = [this] { dw_tj_clicked(); };
    cb_preview.clicked = [this] { cb_preview_clicked(); };
    cb_cancel_preview.clicked = [this] { cb_cancel_preview_clicked(); };
    sle_factor.modified = [this] { sle_factor_modified(); };
    cb_first.clicked = [this] { cb_first_clicked(); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_end.clicked = [this] { cb_end_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
    cb_1.clicked = [this] { cb_1_clicked(); };

    setLayout(column({
        row({group("gb_1", {row({"st_zl", "ddlb_zl", "st_bl", "ddlb_bl"})}), column({row({"cb_tj", "cb_help", "cb_exit"}), "st_3"})}),
        "dw_tj",
        row({"cb_preview", "cb_cancel_preview", "st_1", "sle_factor", "st_2", "cb_first", "cb_next", "cb_prior",
             "cb_end", "cb_print", "cb_1"}),
        row({"dw_zl", "dw_bl", "dw_1", "dw_cgwcr"}),
    }));
}

void w_query_tj::open()
{
    Transaction* t = app().sqlca.get();
    ResultSet items;
    // Without a transaction the catalogue part stays empty, and the lists get just the two person
    // entries below.
    if (t) t->query("SELECT zddm, zbmc, sort, dwname FROM zbmc WHERE tjid LIKE '%1%' OR tjid LIKE '%2%' ORDER BY sort",
                    {}, items);
    for (const auto& row : items.rows) {
        std::string column = trimmed(row[0].str());
        // The ending "_l" is cut so that the entry carries the plain column name: "item_51_l"
        // becomes "item_51". The code list in row[3] is kept as it is.
        if (column.size() >= 2 && column.compare(column.size() - 2, 2, "_l") == 0) column.resize(column.size() - 2);
        const std::string entry = itemEntry(trimmed(row[1].str()), column, row[3].str());
        ddlb_zl.addItem(entry);
        ddlb_bl.addItem(entry);
    }
    // The name is offered for rows and the rank for columns, never the other way round. Which
    // pairs are allowed is checked when the run starts.
    ddlb_zl.addItem(personNameEntry());
    ddlb_bl.addItem(personRankEntry());
    ddlb_zl.setText("");
    ddlb_bl.setText("");
    for (dw::DataWindow* d : {&dw_tj, &dw_zl, &dw_bl, &dw_1, &dw_cgwcr}) d->setTransObject(t);
}

w_query* w_query_tj::queryWindow()
{
    w_query* q = w_query::openedBy(app());
    if (!q) messageBox("错误", "查询窗口没有打开，不能统计！", Icon::StopSign);
    return q;
}

// Calls come in pairs. A way out of the run after setBusy(true) has to call setBusy(false), or the
// exit, run, print, save and help buttons stay disabled under the hourglass.
void w_query_tj::setBusy(bool busy)
{
    st_3.setText("");
    st_3.setText("正在统计，请稍候:");
    st_3.setVisible(busy);
    for (CommandButton* b : {&cb_help, &cb_exit, &cb_print, &cb_1, &cb_tj}) b->setEnabled(!busy);
    app().setPointer(busy ? Pointer::HourGlass : Pointer::Arrow);
}

// Called when either item changes, so that an old table does not stand under choices it was not
// made from.
void w_query_tj::clearTable()
{
    dw_tj.setDataObject("");
    dw_tj.setTransObject(app().sqlca.get());
}

void w_query_tj::loadRowList(const std::string& column, const std::string& codeList)
{
    dw_zl.setDataObject(codeList);
    dw_zl.setTransObject(app().sqlca.get());
    // The last argument hands over the store of dw_1 for d_cdxx_dqdm alone, which is also one of
    // the lists without an argument; other lists get null.
    retrieveCodeList(dw_zl.store(), column, !takesNoArgument(codeList),
                     codeList == "d_cdxx_dqdm" ? &dw_1.store() : nullptr);
}

// Runs in four stages: the choices are checked, the row and column lists are collected into a
// CrossRequest, the source is picked (the query window's list or the person rows), and the
// CrossTable that comes back is written into dw_tj. The checks stand before setBusy(true), so
// their returns have nothing to undo.
void w_query_tj::cb_tj_clicked()
{
    const std::string zl = ddlb_zl.text();
    const std::string bl = ddlb_bl.text();
    auto begins = [](const std::string& entry, const char* name) { return entry.rfind(name, 0) == 0; };
    if (zl.empty()) {
        messageBox("错误", "主栏不能为空值！", Icon::StopSign);
        return;
    }
    if (zl == bl) {
        messageBox("选择错误", "主栏和宾栏不能相同！", Icon::StopSign);
        return;
    }
    // The person name may stand alone or with the rank. Name with another column item is refused
    // by the first half, and rank with another row item by the second.
    if ((begins(zl, "研制人姓名") && !bl.empty() && !begins(bl, "研制人排名")) ||
        (begins(bl, "研制人排名") && !begins(zl, "研制人姓名"))) {
        messageBox("选择错误", "研制人姓名与研制人排名，只能有这一种组合！", Icon::StopSign);
        return;
    }
    const ItemEntry rowItem = splitItemEntry(zl);
    const ItemEntry colItem = bl.empty() ? ItemEntry{} : splitItemEntry(bl);
    if (!bl.empty() && isAmountItem(rowItem.column) && isAmountItem(colItem.column)) {
        messageBox("选择错误", "主栏和宾栏不能同为数字项统计！", Icon::StopSign);
        clearTable();
        return;
    }
    // A column item whose picker was closed, or whose list was empty, has no
    // value columns: refused rather than tabulated into an empty table.
    if (!bl.empty() && dw_bl.rowCount() == 0) {
        messageBox("选择错误", "请选择统计宾栏的项目！", Icon::StopSign);
        return;
    }
    // Fetched before the window goes busy, as a null here ends the run; queryWindow has already
    // shown the message.
    w_query* q = queryWindow();
    if (!q) return;

    setBusy(true);
    // Set anew for each run, because the caption loop below destroys the bl columns that a run
    // does not need and the next one may need more.
    dw_tj.setDataObject("d_tovu_query_tj");
    dw_tj.setRedraw(false);
    dw_tj.setTransObject(app().sqlca.get());
    // Captions go in as string constants: a quote or tilde in a name stays text.
    dw_tj.modify("zl_t.Text=" + dw::stringConstant(rowItem.name));
    loadRowList(rowItem.column, rowItem.codeList);

    CrossRequest request;
    request.rowColumn = rowItem.column;
    request.rowList = codeRows(dw_zl.store());
    request.colColumn = colItem.column;
    if (!bl.empty()) request.colList = codeRows(dw_bl.store());
    // A run without a column item still needs one row in dw_bl: dw_tj_clicked takes the row count
    // as the number of the last value column, here bl1. The request's own column list was filled
    // before this and stays empty.
    if (bl.empty()) {
        dw_bl.setDataObject("d_cdxx_xkfl");
        dw_bl.setTransObject(app().sqlca.get());
        dw_bl.store().setItem(dw_bl.store().insertRow(0), "xxmc", Value("合    计"));
    }
    const bool persons = isPersonRowItem(rowItem.column) || (!bl.empty() && isPersonColumnItem(colItem.column));
    const dw::DataStore* source = &q->dw_1.store();
    std::string weights;  // the column of a grouped source: the rows a row stands for
    if (persons) {
        // The years become text bounds: 1998 and 2001 give "1998000000" and "2001999999", so that
        // keys beginning with either year fall inside.
        const std::string from = q->dw_yy.store().getItemString(1, "yyear").value_or("");
        const std::string to = q->dw_yy1.store().getItemString(1, "yyear").value_or("");
        // Only the columns this run tallies are read (the joined rows are
        // many). PostgreSQL is sent the listed records' keys and counts
        // their persons itself, one row for each combination of the values
        // the run reads; SQLite's persons are read and the listed ones kept.
        const bool server = app().sqlca->dialect() == SqlDialect::PostgreSQL;
        std::vector<Value> args{Value(from + "000000"), Value(to + "999999")};
        ListedRecordKeys listed;
        if (server) listed = listedRecordKeys(*app().sqlca, q->dw_1.store(), args[0], args[1]);
        // This persons is the catalogue's object and hides the flag of the same name just inside
        // this if; crossTabulate below gets the flag again.
        if (auto persons = dw::Catalogue::global().find("d_tovu_cgwcr"))
            dw_cgwcr.store().setDataObject(server ? groupedPersonsFor(*persons, request, listed.mode)
                                                  : personColumnsFor(*persons, request));
        // The keys follow the two year bounds and must agree with the statement chosen by
        // listed.mode above. In mode All the bounds are the only arguments.
        if (server && listed.mode != ListedRecordKeys::All)
            for (std::string& keys : listed.keys) args.emplace_back(std::move(keys));
        dw_cgwcr.setTransObject(app().sqlca.get());
        if (dw_cgwcr.retrieve(args) < 0) {
            // Redraw and buttons are restored before the message, since this return skips the end
            // of the run.
            dw_tj.setRedraw(true);
            setBusy(false);
            messageBox("错误", "读取完成人员失败：" + dw_cgwcr.store().sqlErrText(), Icon::StopSign);
            return;
        }
        if (!server) keepListedPersons(dw_cgwcr.store(), q->dw_1.store());
        weights = server ? kPersonsColumn : "";
        source = &dw_cgwcr.store();
    }
    const CrossTable table = crossTabulate(request, *source, persons, weights);

    const long n = static_cast<long>(table.columns.size());
    // With three value columns, bl1 to bl3 get their captions, and bl4 up to kCrossColumns are
    // removed together with their headings.
    for (long i = 1; i <= kCrossColumns; ++i) {
        const std::string b = "bl" + std::to_string(i);
        if (i <= n) dw_tj.modify(b + "_t.text=" + dw::stringConstant(table.columns[static_cast<std::size_t>(i - 1)].xxmc));
        else dw_tj.modify("destroy " + b + " destroy " + b + "_t");
    }
    if (!table.unitCaption) dw_tj.modify("destroy jldw");
    dw_tj.modify("title.Text=" + dw::stringConstant(crossTitle(rowItem.name, colItem.name)));
    dw_tj.setRedraw(true);
    dw::DataStore& out = dw_tj.store();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const long row = out.insertRow(0);
        out.setItem(row, "zl", Value(table.rows[r].zl));
        out.setItem(row, "xxdm", Value(table.rows[r].xxdm));
        // Cells count from 0 and columns from 1, so cell 0 goes into bl1. A cell without a figure
        // is not set at all and is saved as null by figuresOf.
        for (long k = 0; k < n; ++k)
            if (table.rows[r].cells[static_cast<std::size_t>(k)])
                out.setItem(row, "bl" + std::to_string(k + 1), Value(table.cellText(r, static_cast<int>(k))));
    }
    st_3.setText("正在统计，请稍候:" + std::to_string(table.sourceRows));
    // The title can be fitted only now that the unused columns are gone and the headings stand.
    dw_tj_clicked();
    setBusy(false);
}

// Stretches the title to the right edge of the last value column, whose number is the row count of
// dw_bl. A heading at x 1200 with width 300 gives a title width of 1505.
void w_query_tj::dw_tj_clicked()
{
    if (!dw_tj.store().object()) return;
    const std::string n = std::to_string(dw_bl.rowCount());
    const int x = toInt(dw_tj.describe("bl" + n + "_t.x"));
    const int width = toInt(dw_tj.describe("bl" + n + "_t.width"));
    dw_tj.modify("title.width=\"" + std::to_string(x + width + 5) + "\"");
}

void w_query_tj::ddlb_zl_selectionchanged() { clearTable(); }

void w_query_tj::ddlb_bl_selectionchanged()
{
    clearTable();
    const std::string entry = ddlb_bl.text();
    if (entry.empty()) return;
    // An entry carries its code list after the "&". That part becomes the data object of dw_bl,
    // while the picker is given the whole entry.
    const auto amp = entry.find('&');
    dw_bl.setDataObject(amp == std::string::npos ? std::string() : entry.substr(amp + 1));
    // Object and transaction are in place before the picker opens. If dw_bl has no rows
    // afterwards, cb_tj_clicked refuses to run.
    dw_bl.setTransObject(app().sqlca.get());
    app().openByNameWithParm("w_select_bl", entry);
}

void w_query_tj::cb_preview_clicked()
{
    dw_tj.modify("datawindow.print.preview=Yes");
    cb_preview.setEnabled(false);
    cb_cancel_preview.setEnabled(true);
}

void w_query_tj::cb_cancel_preview_clicked()
{
    dw_tj.modify("datawindow.print.preview=No");
    cb_cancel_preview.setEnabled(false);
    cb_preview.setEnabled(true);
}

void w_query_tj::sle_factor_modified() { dw_tj.modify("datawindow.print.preview.zoom = " + sle_factor.text()); }

void w_query_tj::cb_first_clicked()
{
    dw_tj.setRedraw(false);
    // Goes back page by page until row 1 is on top, or until a scroll reports no row. Redraw is
    // off so that the pages in between do not flash by.
    while (dw_tj.firstRowOnPage() > 1 && dw_tj.scrollPriorPage() > 0) {}
    dw_tj.setRedraw(true);
    cb_first.setEnabled(false);
    cb_prior.setEnabled(false);
    cb_next.setEnabled(true);
    cb_end.setEnabled(true);
}

void w_query_tj::cb_prior_clicked()
{
    dw_tj.scrollPriorPage();
    if (dw_tj.firstRowOnPage() <= 1) {
        cb_prior.setEnabled(false);
        cb_first.setEnabled(false);
    }
    cb_next.setEnabled(true);
    cb_end.setEnabled(true);
}

void w_query_tj::cb_next_clicked()
{
    dw_tj.scrollNextPage();
    // The last page is known by its last row being the table's last. describe answers in text,
    // hence toInt.
    if (dw_tj.rowCount() == toInt(dw_tj.describe("DataWindow.LastRowOnPage"))) {
        cb_next.setEnabled(false);
        cb_end.setEnabled(false);
    }
    cb_prior.setEnabled(true);
    cb_first.setEnabled(true);
}

void w_query_tj::cb_end_clicked()
{
    dw_tj.setRedraw(false);
    // The end is found by scrolling until the first row on the page no longer changes, so the last
    // scroll is one that moves nothing. An empty table leaves through after <= 0.
    for (;;) {
        const long before = dw_tj.firstRowOnPage();
        dw_tj.scrollNextPage();
        const long after = dw_tj.firstRowOnPage();
        if (after == before || after <= 0) break;
    }
    dw_tj.setRedraw(true);
    cb_end.setEnabled(false);
    cb_next.setEnabled(false);
    cb_prior.setEnabled(true);
    cb_first.setEnabled(true);
}

void w_query_tj::cb_print_clicked()
{
    s_print_attribute attr;
    attr.printer = dw_tj.describe("DataWindow.Printer");
    const s_print_attribute answer = openPrintPage(app(), attr);
    // Zero copies is the answer that means no printing, so nothing has been applied to the table
    // yet.
    if (answer.copies == "0") return;
    app().setPointer(Pointer::HourGlass);
    applyPrintAttributes(dw_tj, answer);
    if (dw_tj.print() != 1) messageBox("错误", "打印失败：" + dw_tj.printError(), Icon::StopSign);
}

void w_query_tj::cb_1_clicked()
{
    const str_saveas answer = openSaveAs(app());
    if (answer.l_format == "0") return;
    app().setPointer(Pointer::HourGlass);
    // Stays -1 when no file name was given, so that case ends in the failure message as well.
    int result = -1;
    dw::DataStore saved;  // the table as it is written, which knows why a write failed
    if (!answer.filename.empty()) {
        auto* prompt = app().open<w_save_prompt>();
        if (prompt) {
            prompt->st_prompt.setText("正在存贮");
            prompt->st_filename.setText(savedFileName(answer.filename, answer.l_format));
        }
        // Filled from the table on screen just before writing. saved is declared outside this
        // block because saveAsFailedText reads it after a failure.
        figuresOf(dw_tj.store(), saved);
        result = wf_saveas(app().resolve(answer.filename).string(), answer.l_format, answer.l_header, saved);
        if (prompt) app().close(*prompt);
    }
    if (result == -1) messageBox("错误!", saveAsFailedText(saved), Icon::StopSign);
    else messageBox("完成!", "存贮完成!");
}

} // namespace tovu
