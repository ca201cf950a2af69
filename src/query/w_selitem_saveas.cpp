/*
 * Exports the rows of the query window to a file with the fields the clerk picked, codes replaced
 * by names. The chosen rows become a checked column list, the list becomes a SELECT, and the
 * SELECT serves to build the layout of the hidden dw_2. fillExport() then fills that layout from
 * the rows already held by the query window, decoding through one CodeNames object, and
 * wf_saveas() writes it out. The format buttons keep fileformat, id_fileformat and the file name
 * in step, and cb_1_clicked() runs the whole sequence.
 */
#include "query/w_selitem_saveas.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "query/w_query.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/dataobject.h"
#include "runtime/text/gbk.h"
#include "shared/code_names.h"
#include "shared/saveas.h"
#include "shared/w_prompt.h"
#include "shared/w_saveas.h"

namespace tovu {

namespace {

// Compares contents, since one side is a std::string; the match is exact and case counts.
bool oneOf(const std::string& column, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return column == n; });
}

// Columns whose one code is named from the code list of the column.
bool isListColumn(const std::string& c)
{
    return oneOf(c, {"item_125_1", "item_123", "item_16", "item_2", "item_33", "item_201", "gjkjjh", "zlxxxcy",
                     "item_210", "item_51_1", "item_32", "item_160", "tyyyfl", "tyyyfl2", "item_62", "item_41_3",
                     "item_1", "item_cglb", "item_163", "item_140", "zhxqyx", "ncqzhfs", "zhjlbc", "yfryzt"});
}

// Columns that hold a code string ("01;05;"), named code by code.
bool isCodeStringColumn(const std::string& c)
{
    return oneOf(c, {"item_161", "item_32_1", "hzzhfs", "item_126", "item_124_1", "item_125", "item_51", "yyxg",
                     "zytj", "zhzfzc", "dwzhzczc", "gjkjjhfl", "gjkjjh_135"});
}

// A column name as the SELECT may hold it: letters, digits and "_".
bool isColumnName(const std::string& name)
{
    // Column names go into the SELECT as plain text, so anything beyond these characters, and an
    // empty name, is refused. The parameter is an unsigned char because isalnum is undefined for
    // negative values, which bytes of Chinese text can be where char is signed.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '_';
    });
}

// The start or the end month of a research period "yyyy.mm   至yyyy.mm".
Value periodMonth(const Value& period, bool end)
{
    // For "2001.03   至2003.10" the start is the text before the mark, trimmed to "2001.03", and
    // the end is "2003.10". Without the mark the whole text is the start and there is no end. A
    // missing or blank month comes back as null, not as empty text.
    if (period.isNull()) return Value();
    const std::string p = period.str();
    const auto to = p.find("至");
    std::string month;
    if (to == std::string::npos) month = end ? std::string() : p;
    else month = end ? p.substr(to + std::string("至").size()) : p.substr(0, to);
    month = text::trim(month);
    return month.empty() ? Value() : Value(month);
}

} // namespace

w_selitem_saveas::w_selitem_saveas(Application& app) : Window(app, "w_selitem_saveas", WindowKind::Response)
{
    setTitle("选择项目保存");
    setCloseBox(false);
    setGeometry(343, 328, 2240, 1820);
    setBackColor(rgb(192, 192, 192));
    gb_4.setTextColor(rgb(0, 0, 255));
    gb_4.setFont({"宋体", 9, false});
    st_6.setTextColor(rgb(255, 0, 0));
    st_6.setFont({"宋体", 9, false});
    st_6.setEnabled(false);
    // The casts give the initializer list one common element type; pointers to different control
    // classes would not let the loop deduce it.
    for (Control* c : {static_cast<Control*>(&cbx_header), static_cast<Control*>(&cb_1),
                       static_cast<Control*>(&cb_2), static_cast<Control*>(&gb_1), static_cast<Control*>(&gb_2)})
        c->setFont({"Arial", 9, true});
    dw_1_bf.setVisible(false);
    dw_2.setVisible(false);
    rb_excel.setChecked(true);
    chooser.bindDiscardKey(Key::Delete);
    defineEvent("ue_replfilename", [this] { ue_replfilename(); });
    sle_filename.modified = [this] { ue_replfilename(); };
    rb_excel.clicked = [this] { chooseFormat("xlsx", "Excel!"); };
    rb_text.clicked = [this] { chooseFormat("txt", "Text!"); };
    rb_dbf.clicked = [this] { chooseFormat("dbf", "dBASE3!"); };
    // The heading choice is kept as the text "true" or "false", the form in which it is passed to
    // wf_saveas().
    cbx_header.clicked = [this] { l_header = cbx_header.checked() ? "true" : "false"; };
    cb_all.clicked = [this] { chooser.chooseAll(); };
    cb_none.clicked = [this] { chooser.restart(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().close(*this); };
    cb_2.setCancel(true);
    setLayout(column({group("gb_4", {row({"dw_1", column({"cb_all", "cb_none"}), "dw_selected"})}), "st_6",
                      group("gb_1", {"sle_filename"}), group("gb_2", {row({"rb_excel", "rb_dbf"}), "rb_text"}),
                      row({"cbx_header", "cb_1", "cb_2"}), row({"dw_1_bf", "dw_2"})}));
}

// Each row holds the full item text of the query's field list; name and caption are cut from it
// later with fieldName() and fieldCaption(). Without an open query window the list stays empty.
void w_selitem_saveas::open()
{
    sle_filename.setText(app().gs_apppath + "untitled.xlsx");
    is_report_type = "form";
    dw_1.store().reset();
    dw_selected.store().reset();
    if (auto* q = w_query::openedBy(app())) {
        const ListControl& all = q->ddlb_colname_all;
        for (int n = 1; n <= all.totalItems(); ++n) {
            const long row = dw_1.store().insertRow(0);
            dw_1.store().setItem(row, "fieldname", Value(all.itemText(n)));
        }
    }
    // Must follow the filling: chosenColumns() takes dw_1_bf as the full list and drops every name
    // not found there.
    chooser.takeBackup();
}

// Both values are set together because they describe one format: the extension names the file, the
// other tells wf_saveas() what to write. With a typed name, switching to text changes its
// extension to "txt" at once.
void w_selitem_saveas::chooseFormat(const char* extension, const char* format)
{
    fileformat = extension;
    id_fileformat = format;
    ue_replfilename();
}

void w_selitem_saveas::ue_replfilename()
{
    const std::string& name = sle_filename.text();
    // An empty name is left empty, so that cb_1_clicked() can still ask for one.
    if (name.empty()) return;
    const std::string replaced = w_saveas::replaceExtension(name, fileformat);
    if (replaced != name) sle_filename.setText(replaced);
}

// The set only answers whether a name was offered; the vector keeps the clerk's order. Choosing
// item_3, item_1, item_3 gives item_3, item_1.
std::vector<std::string> w_selitem_saveas::chosenColumns() const
{
    // Only what the window offered reaches the SELECT: the chosen rows are
    // rows of the full list, and a name must be one of its columns.
    std::set<std::string> offered;
    for (long r = 1; r <= dw_1_bf.rowCount(); ++r)
        offered.insert(w_query::fieldName(dw_1_bf.store().getItem(r, "fieldname").str()));
    std::vector<std::string> columns;
    for (long r = 1; r <= dw_selected.rowCount(); ++r) {
        const std::string name = w_query::fieldName(dw_selected.store().getItem(r, "fieldname").str());
        if (!isColumnName(name) || !offered.count(name)) continue;
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);
    }
    return columns;
}

// Needs at least one column, which cb_1_clicked() checks first. For item_3 and item_1 the result
// is "Select item_3,item_1 from tovu_query".
std::string w_selitem_saveas::exportSelect(const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& c : columns) list += (list.empty() ? "" : ",") + c;
    return "Select " + list + " from tovu_query";
}

// Each branch only picks where to look the code up; `name` stays null when none applies. The last
// line then falls back to the code for a null pointer as well as for an empty name, so an unknown
// code appears in the file instead of a blank.
std::string w_selitem_saveas::exportedText(CodeNames& names, const std::string& column, const std::string& code)
{
    const std::string* name = nullptr;
    // Declared outside the branches because `name` may point to it until the return copies the
    // text.
    std::string joined;
    if (column == "item_21") {
        // The codes of this column are spread over two lists: "5" is looked up in item_21, "4" in
        // item_21_l. A value in neither group, such as "7", is exported unchanged.
        if (oneOf(code, {"1", "2", "3", "5", "8"})) name = &names.findxxmc("item_21", code);
        else if (oneOf(code, {"4", "6"})) name = &names.findxxmc("item_21_l", code);
    } else if (isListColumn(column)) {
        name = &names.findxxmc(column, code);
    } else if (isCodeStringColumn(column)) {
        // item_161 holds one code without ";".
        const std::string codes = text::trim(code);
        // A text without ";" is looked up as one code; "01;05;" goes to findname(), which yields
        // the joined names.
        if (codes.find(';') == std::string::npos) {
            name = &names.findxxmc(column, codes);
        } else {
            joined = names.findname(column, codes);
            name = &joined;
        }
    } else if (column == "item_64") {
        name = &names.province(code);
    } else if (column == "item_63") {
        name = &names.lsbw(code);
    }
    return name && !name->empty() ? *name : code;
}

// Works in two passes: first a plan for each output column, then the rows by that plan, so column
// names are looked up once and not for every row. `list` is only read. Without a layout in `out`
// nothing is done.
void w_selitem_saveas::fillExport(const dw::DataStore& list, dw::DataStore& out, CodeNames& names)
{
    enum class Kind { Text, Other, StartMonth, EndMonth, None };
    struct Plan {
        Kind kind;
        int source;  // column of `list`, 0 = none
        std::string name;
        dw::ColumnType type;
    };
    const dw::DataObject* object = out.object();
    if (!object) return;
    std::vector<Plan> plans;
    for (const dw::ColumnDef& c : object->columns) {
        Plan p{Kind::Other, list.columnNumber(c.name), c.name, c.type};
        // These two columns have no source of their own name; both are cut from item_8. They are
        // tested before the string case, which would otherwise treat them as coded text.
        if (c.name == "brq" || c.name == "erq") {
            p.kind = c.name == "brq" ? Kind::StartMonth : Kind::EndMonth;
            p.source = list.columnNumber("item_8");
        } else if (c.type.kind == dw::ColumnKind::String) {
            p.kind = Kind::Text;
        }
        // A column the list does not have is kept in the plan and yields an empty value in each
        // row, so values and columns still match by position.
        if (p.source == 0) p.kind = Kind::None;
        plans.push_back(std::move(p));
    }
    std::vector<std::vector<Value>> rows;
    rows.reserve(static_cast<std::size_t>(list.rowCount()));
    std::vector<int> widths(plans.size(), 0);
    for (long r = 1; r <= list.rowCount(); ++r) {
        std::vector<Value> row;
        row.reserve(plans.size());
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Plan& p = plans[i];
            Value v;
            switch (p.kind) {
            case Kind::None: break;
            case Kind::StartMonth:
            case Kind::EndMonth: v = periodMonth(list.getItem(r, p.source), p.kind == Kind::EndMonth); break;
            case Kind::Text: {
                const Value stored = list.getItem(r, p.source);
                // A null stays null and is not looked up.
                if (!stored.isNull()) v = Value(exportedText(names, p.name, stored.str()));
                break;
            }
            // Non-text values are converted to the type of the output column, which may differ
            // from that of the list.
            case Kind::Other: v = p.type.convert(list.getItem(r, p.source)); break;
            }
            // Measured on the decoded value, because the name and not the code has to fit.
            if (v.type() == ValueType::String) widths[i] = std::max(widths[i], static_cast<int>(text::len(v.str())));
            row.push_back(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    // A name is longer than its code: the text columns take the width of
    // their widest value.
    auto widened = std::make_shared<dw::DataObject>(*object);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        dw::ColumnType& t = widened->columns[i].type;
        // A size never shrinks: size 2 with a widest name of 8 becomes 8, size 10 with a widest of
        // 4 stays 10, and 1 is the least.
        if (t.kind == dw::ColumnKind::String) t.size = std::max({t.size, widths[i], 1});
    }
    out.setDataObject(widened);
    out.setData(std::move(rows));
}

// The three checks come before any database work, so a refused export leaves the transaction
// untouched. From the hourglass on, each way out sets the arrow again before its message.
void w_selitem_saveas::cb_1_clicked()
{
    const std::vector<std::string> columns = chosenColumns();
    if (columns.empty()) {
        messageBox("错误!", "请选择要保存项目字段! ");
        return;
    }
    if (sle_filename.text().empty()) {
        messageBox("错误!", "必须输入要保存的文件名! ");
        return;
    }
    w_query* q = w_query::openedBy(app());
    if (!q) {
        messageBox("错误!", "成果查询窗口没有打开，不能保存查询结果！");
        return;
    }
    Transaction& t = *app().sqlca;
    app().setPointer(Pointer::HourGlass);
    std::string error;
    // The database is asked for the layout only; the records come from the query window's own
    // list, in fillExport().
    const std::string syntax = dw::syntaxFromSql(t, exportSelect(columns),
                                                 "style(type=" + is_report_type +
                                                     ") datawindow(units=2 color=12632256)",
                                                 error);
    if (!error.empty()) {
        t.rollback();
        app().setPointer(Pointer::Arrow);
        messageBox("错误!", error);
        return;
    }
    dw_2.store().create(syntax);
    // The headings are the fields' labels, as the clerk chose them.
    for (long r = 1; r <= dw_selected.rowCount(); ++r) {
        const std::string item = dw_selected.store().getItem(r, "fieldname").str();
        const std::string name = w_query::fieldName(item);
        // Rows that chosenColumns() dropped have no column in dw_2, so no heading is set for them.
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) continue;
        std::string label;
        for (char c : w_query::fieldCaption(item)) {
            // The label sits inside a quoted string of the modify text, so a quote or tilde gets a
            // tilde in front: A"B becomes A~"B.
            if (c == '"' || c == '~') label += '~';
            label += c;
        }
        dw_2.modify(name + "_t.text=\"" + label + "\"");
    }
    // The name ends with the form's extension (in any letter case), in the
    // window as in the file written.
    sle_filename.setText(withExtension(sle_filename.text(), fileformat));
    auto* prompt = app().open<w_save_prompt>();
    // The prompt is only a notice; if it could not be opened the export runs without it.
    if (prompt) {
        prompt->st_prompt.setText("正在存贮");
        prompt->st_filename.setText(sle_filename.text());
    }
    {
        // The block limits the code names to this one export, so the next one looks them up
        // through a new object.
        CodeNames names(t);
        fillExport(q->dw_1.store(), dw_2.store(), names);
        // A code list that could not be read leaves its codes as stored.
        if (!names.errorText().empty()) t.rollback();
    }
    // A relative file name is resolved through the application, while the field keeps showing what
    // was typed.
    const int written = wf_saveas(app().resolve(sle_filename.text()).string(), id_fileformat, l_header,
                                  dw_2.store());
    if (prompt) app().close(*prompt);
    app().setPointer(Pointer::Arrow);
    if (written == -1) messageBox("错误!", saveAsFailedText(dw_2.store()), Icon::StopSign);
    else messageBox("完成!", "存贮完成!");
}

} // namespace tovu
