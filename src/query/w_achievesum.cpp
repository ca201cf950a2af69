/*
 * Builds a list of achievement records in dw_1, narrows it by what was typed, and writes it to a
 * spreadsheet. cb_1_clicked checks the criteria, retrieves, filters in memory and puts names in
 * place of codes; cb_2_clicked only copies what dw_1 holds by then. The save button links the two
 * steps: it starts disabled, and a finished generation enables it only when at least one line is
 * left.
 */
#include "query/w_achievesum.h"

#include <map>
#include <tuple>
#include <utility>

#include "runtime/office/writers.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "runtime/files/path.h"
#include "runtime/values/date.h"
#include "shared/functions.h"

namespace tovu {

namespace {

// The captions of the summary file, by column; the others stay empty.
const std::vector<std::pair<const char*, const char*>>& captions()
{
    // Columns are found by name, so the order of the pairs does not decide the order in the sheet.
    static const std::vector<std::pair<const char*, const char*>> c = {
        {"xh", "序号"},           {"item_120", "地方部门登记号"}, {"item_3", "项目名称"},
        {"item_9", "完成单位"},   {"item_15", "学科分类"},        {"item_14", "完成人"},
        {"item_128", "推荐部门"}, {"item_41", "联系人"},          {"item_41_2", "联系人电话"},
    };
    return c;
}

} // namespace

w_achievesum::w_achievesum(Application& app) : Window(app, "w_achievesum", WindowKind::Main)
{
    setTitle("项目汇总表");
    setGeometry(0, 0, 4603, 1844);
    // The two lists keep their own fonts; only the plain controls are changed.
    for (Control* c : controls())
        if (c->kind() != ControlKind::DataWindow) c->setFont({"宋体", 9, false});
    cb_2.setEnabled(false);
    dw_2.setVisible(false);
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { cb_2_clicked(); };
    cb_3.clicked = [this] { this->app().close(*this); };
    setLayout(column({row({"st_2", "sle_wcdw", "st_1", "sle_tjdw", "st_3", "sle_year1", "st_4", "sle_year2", "st_5",
                           "sle_djdate1", "st_6", "st_7", "sle_djdate2"}),
                      row({"cb_1", "cb_2", "cb_3"}), "dw_1", "dw_2"}));
}

void w_achievesum::cb_1_clicked()
{
    app().setPointer(Pointer::HourGlass);
    // The criteria are checked and applied as values, never as text of an
    // expression: a bad one is named and nothing is generated.
    const std::string wcdw = text::trim(sle_wcdw.text()), tjdw = text::trim(sle_tjdw.text());
    const std::string year1 = text::trim(sle_year1.text()), year2 = text::trim(sle_year2.text());
    const std::string date1 = text::trim(sle_djdate1.text()), date2 = text::trim(sle_djdate2.text());
    std::optional<Date> from, to;
    // Both ends pass the same check. An empty box leaves its optional unset, which inRange later
    // takes as no bound on that side.
    for (auto [text, field, date] : {std::tuple{&date1, "批准登记日期", &from}, std::tuple{&date2, "批准登记日期", &to}}) {
        if (text->empty()) continue;
        *date = Date::parse(*text);
        if (!*date) {
            messageBox("系统提示信息", std::string(field) + "\"" + *text + "\"不是有效的日期（yyyy-mm-dd）！");
            return;
        }
    }
    // The years are compared as text further down, which gives the right order only between texts
    // of equal length: "1999" sorts before "2003", but "999" would sort after it.
    for (const std::string* y : {&year1, &year2}) {
        if (!y->empty() && !isFourDigitYear(*y)) {
            messageBox("系统提示信息", "成果年份\"" + *y + "\"不是四位数字的年份！");
            return;
        }
    }
    Transaction& t = *app().sqlca;
    dw::DataStore& ds = dw_1.store();
    dw_1.setTransObject(&t);
    // Discipline names and completing persons are read once for all lines.
    ResultSet names, persons;
    if (ds.retrieve() < 0 || t.query("SELECT xxdm, xxmc FROM xkfl", {}, names) != kSqlOk ||
        t.query("SELECT item_4, item_dqdm, item_180 FROM cgwcr ORDER BY item_4, item_dqdm, item_187", {}, persons) != kSqlOk) {
        // The store's own error text comes first; when it is empty, one of the two plain queries
        // failed and the transaction holds the reason.
        const std::string why = ds.sqlErrText().empty() ? t.sqlErrText() : ds.sqlErrText();
        t.rollback();
        // The list is emptied and saving disabled together, so a partly prepared list cannot be
        // written to the file.
        ds.reset();
        cb_2.setEnabled(false);
        messageBox("系统提示信息", "项目汇总表未能生成：" + why, Icon::StopSign);
        return;
    }
    t.rollback();  // read only
    ds.setFilter([&](const dw::RowView& r) {
        // An empty part matches every line. The unit boxes start with a single space, which the
        // trimming above has reduced to that.
        auto has = [&](const char* col, const std::string& part) { return part.empty() || r[col].str().find(part) != std::string::npos; };
        // The record's year is taken from the first four characters of item_4.
        const std::string year = r["item_4"].str().substr(0, 4);
        const auto approved = r["item_121"].toDate();
        auto inRange = [&](const std::optional<Date>& bound, bool lower) {
            if (!bound) return true;
            // A record without an approval date drops out as soon as either bound is given, and
            // stays when both are empty.
            if (!approved) return false;
            // Both ends are inclusive: with 2003-01-01 to 2003-12-31, records approved on either
            // of those days are kept.
            return lower ? !(*approved < *bound) : !(*bound < *approved);
        };
        return has("item_9", wcdw) && has("item_128", tjdw) && (year1.empty() || year >= year1) &&
               (year2.empty() || year <= year2) && inRange(from, true) && inRange(to, false);
    });
    ds.filter();
    std::map<std::string, std::string> discipline;
    // Trailing blanks are cut here and again at the look-up below, so a padded code still finds
    // its name.
    for (const auto& r : names.rows) discipline[text::rtrim(r[0].str())] = r[1].str();
    std::map<std::pair<std::string, std::string>, std::string> completers;
    // The query sorted the rows by record and then by item_187, so appending keeps that order: "A"
    // and "B" of one record become "A;B".
    for (const auto& r : persons.rows) {
        std::string& joined = completers[{r[0].str(), r[1].str()}];
        joined += (joined.empty() ? "" : ";") + r[2].str();
    }
    // Numbering comes after the filter, so xh runs from 1 without gaps over the lines that were
    // kept.
    for (long i = 1; i <= ds.rowCount(); ++i) {
        ds.setItem(i, "xh", Value(std::to_string(i)));
        const auto name = discipline.find(text::rtrim(ds.getItem(i, "item_15").str()));
        // The name overwrites the code in the same column, so the code is gone from the list
        // afterwards; a code without a discipline ends as an empty text.
        ds.setItem(i, "item_15", Value(name == discipline.end() ? std::string() : name->second));
        const auto who = completers.find({ds.getItem(i, "item_4").str(), ds.getItem(i, "item_dqdm").str()});
        ds.setItem(i, "item_14", Value(who == completers.end() ? std::string() : who->second));
    }
    cb_2.setEnabled(ds.rowCount() > 0);
    app().setPointer(Pointer::Arrow);
    messageBox("系统提示信息", "项目汇总表生成完毕！");
}

void w_achievesum::cb_2_clicked()
{
    // The file is written from a copy of the lines under one caption row;
    // the list itself stays as generated.
    const dw::DataStore& ds = dw_1.store();
    office::Table table;
    // The sheet gets every column of the list in the list's order, including those that have no
    // caption.
    for (int c = 1; c <= ds.columnCount(); ++c) {
        office::Column col;
        col.name = ds.columnName(c);
        col.type = col.name == "item_121" ? office::ColumnType::Date : office::ColumnType::String;
        table.columns.push_back(col);
    }
    auto blankRow = [&] {
        return std::vector<Value>(table.columns.size());
    };
    std::vector<Value> caption = blankRow();
    // Column numbers count from 1 and the vector from 0, so column 3 goes to index 2. Each
    // captioned column must exist in the list, since the result is used as an index unchecked.
    for (const auto& [col, text] : captions()) caption[static_cast<std::size_t>(ds.columnNumber(col) - 1)] = Value(text);
    table.rows.push_back(caption);
    for (long r = 1; r <= ds.rowCount(); ++r) {
        std::vector<Value> row = blankRow();
        for (const auto& [col, text] : captions()) row[static_cast<std::size_t>(ds.columnNumber(col) - 1)] = ds.getItem(r, col);
        table.rows.push_back(std::move(row));
    }
    const std::string path = files::appPath(app().gs_apppath, kFileName);
    const office::Status written = office::writeExcel(table, app().resolve(path).string(), false);
    if (!written) {
        messageBox("系统提示信息", std::string("项目汇总表未能存储：") + written.error(), Icon::StopSign);
        return;
    }
    messageBox("系统提示信息", std::string("存储完毕！文件名为") + kFileName + ",存储在:" + app().gs_apppath + "目录下");
}

} // namespace tovu
