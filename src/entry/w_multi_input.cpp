#include "entry/w_multi_input.h"

#include <map>

#include "records/list_tools.h"
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "shared/functions.h"
#include "shared/serial_list.h"

namespace tovu {

namespace {

constexpr Color kGrey = rgb(192, 192, 192);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr const char* kChair = "主任委员";

// Sets a value only when it differs, so that an unchanged row is not
// written again.
void setIfDifferent(dw::DataStore& ds, long row, dw::ColRef col, const Value& v)
{
    if (!(ds.getItem(row, col) == v)) ds.setItem(row, col, v);
}

const char* helpKey(w_multi_input::ListKind k)
{
    switch (k) {
    case w_multi_input::ListKind::Committee: return "w_mepa_jdwyh";
    case w_multi_input::ListKind::Units: return "w_mepa_hzwcdw";
    case w_multi_input::ListKind::Persons: return "w_mepa_cgwcr";
    case w_multi_input::ListKind::Patents: return "w_mepa_zlqk";
    case w_multi_input::ListKind::Other: break;
    }
    return "";
}

} // namespace

w_multi_input::w_multi_input(Application& app) : Window(app, "w_multi_input", WindowKind::Response)
{
    setCloseBox(false);
    setBackColor(kGrey);
    sle_mc.setDisplayOnly(true);
    sle_mc.setTextColor(kBlue);
    st_2.setTextColor(kBlue);
    st_2.setEnabled(false);
    cb_save.setEnabled(false);
    cb_add.clicked = [this] { cb_add_clicked(); };
    cb_del.clicked = [this] { cb_del_clicked(); };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_help.clicked = [this] { cb_help_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    // user_enterkey: Enter moves on as Tab does, and nothing else.
    dw_1.keydown = [this](Key key, Modifiers) -> long {
        if (key != Key::Enter) return 0;
        dw_1.sendKey(Key::Tab);
        return 1;
    };
    dw_1.editchanged = [this](long, const std::string&, const std::string&) { edited(); };
    dw_1.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_1_itemchanged(row, column, data);
    };
    // The achievement name above the framed buttons, the grid below them.
    setLayout(column({row({"st_2", "sle_mc"}), group("gb_1", {row({"cb_add", "cb_del", "cb_save", "cb_help", "cb_exit"})}),
                      "dw_1"}));
}

w_multi_input::ListKind w_multi_input::kindOf(const std::string& dataWindow)
{
    if (dataWindow == "d_tovu_zyyzry") return ListKind::Persons;
    if (dataWindow == "d_tovu_jdwyhmd") return ListKind::Committee;
    if (dataWindow == "d_tovu_hzwcdw") return ListKind::Units;
    if (dataWindow == "d_tovu_zlqk") return ListKind::Patents;
    return ListKind::Other;
}

void w_multi_input::open()
{
    // 1.
    if (const auto* p = std::any_cast<str_parm>(&app().message.PowerObjectParm)) lstr_parm = *p;
    setTitle(lstr_parm.s_title);
    sle_mc.setText(lstr_parm.s_item_3);
    // 2.
    dw_1.setDataObject(lstr_parm.s_datawindow);
    dw_1.setTransObject(app().sqlca.get());
    const long n = dw_1.retrieve({Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)});
    // 3, 4. The committee's sequence has no cell: its first cell is the role.
    if (kind() == ListKind::Patents)
        dw_1.setColumn("patent_st");
    else if (kind() == ListKind::Committee)
        dw_1.setColumn("item_191");
    else
        dw_1.setColumn(1);
    dw_1.setFocus();
    // 5. Answers other than "1" read as "0": in memory only, stored with the
    // next save of the list.
    if (kind() == ListKind::Persons)
        for (long r = 1; r <= n; ++r)
            if (dw_1.store().getItem(r, "item_188").str() != "1") dw_1.store().setItem(r, "item_188", Value("0"));
    // 6.
    if (kind() == ListKind::Committee) sortbyitem_191();
}

void w_multi_input::delline(dw::DataWindow& dw_n)
{
    dw::DataStore& ds = dw_n.store();
    const int columns = ds.columnCount();
    for (long i = 1; i <= ds.rowCount();) {
        bool keep = false;
        for (int k = 2; k <= columns && !keep; ++k) {
            const std::string name = text::trim(ds.columnName(k));
            if (name == "item_4" || name == "item_dqdm" || name == "item_191a" || name == "item_188") continue;
            const Value v = ds.getItem(i, k);
            keep = !v.isNull() && !text::trim(v.str()).empty();
        }
        if (keep)
            ++i;
        else
            ds.deleteRow(i);
    }
}

void w_multi_input::sortbyitem_191()
{
    // The role codes, read once for every row.
    std::map<std::string, std::string> codes;
    if (app().sqlca) {
        ResultSet rs;
        if (app().sqlca->query("SELECT xxmc, xxdm FROM zdxx WHERE zddm = 'item_191'", {}, rs) == kSqlOk)
            for (const auto& r : rs.rows) codes.emplace(r[0].str(), r[1].str());
    }
    dw::DataStore& ds = dw_1.store();
    for (long r = 1; r <= ds.rowCount(); ++r) {
        const Value role = ds.getItem(r, "item_191");
        auto it = role.isNull() ? codes.end() : codes.find(role.str());
        ds.setItem(r, "item_191a", Value(it == codes.end() || it->second.empty() ? std::string("9") : it->second));
    }
    ds.setSort("item_191a A, item_190 A");
    ds.sort();
}

void w_multi_input::edited()
{
    l_tag = 1;
    cb_save.setEnabled(true);
}

long w_multi_input::dw_1_itemchanged(long row, const std::string& column, const std::string& data)
{
    edited();
    if (column == "item_191" && data == kChair) {
        const dw::DataStore& ds = dw_1.store();
        auto isChair = [](const dw::RowView& r) { return r["item_191"].str() == kChair; };
        const bool before = row > 1 && ds.find(isChair, 1, row - 1) > 0;
        const bool after = row < ds.rowCount() && ds.find(isChair, row + 1, ds.rowCount()) > 0;
        if (before || after) {
            messageBox(title(), ds.describe("item_191.validationmsg"), Icon::Exclamation);
            return 1;
        }
    }
    return 0;
}

void w_multi_input::cb_add_clicked()
{
    // 1, 2. The current row must be complete first.
    const std::string answer = f_validation(dw_1, lstr_parm.s_datawindow, dw_1.getRow());
    if (answer != kValidationPassed) {
        dw_1.setFocus();
        dw_1.setColumn(answer);
        return;
    }
    // 3 to 5.
    l_tag = 1;
    dw::DataStore& ds = dw_1.store();
    const long n = ds.rowCount() + 1;
    const long row = ds.insertRow(0);
    dw_1.setRow(row);
    dw_1.scrollToRow(row);
    // 6. The units get their sequence when saved.
    if (kind() == ListKind::Committee || kind() == ListKind::Patents) ds.setItem(row, 1, Value(static_cast<std::int64_t>(n)));
    if (kind() == ListKind::Persons) {
        ds.setItem(row, "item_188", Value("0"));
        ds.setItem(row, "item_187", Value(static_cast<std::int64_t>(ds.rowCount())));
    }
    // 7.
    ds.setItem(row, "item_4", Value(lstr_parm.s_item_4));
    ds.setItem(row, "item_dqdm", Value(lstr_parm.s_item_dqdm));
    // 8. Column 2 of the patents is the hidden record key: the first column
    // of their entry order, the patent state, instead.
    dw_1.setFocus();
    if (kind() == ListKind::Patents)
        dw_1.setColumn("patent_st");
    else
        dw_1.setColumn(2);
    // 9.
    cb_save.setEnabled(true);
}

void w_multi_input::cb_del_clicked()
{
    l_tag = 1;
    dw::DataStore& ds = dw_1.store();
    const long row = dw_1.getRow();
    if (row >= 1 && row <= ds.rowCount()) ds.deleteRow(row);
    if (ds.rowCount() > 0) {
        // The row that moved up into the deleted one's place (or the new
        // last row) and those below it take their row numbers.
        const long from = std::min(std::max(row, 1L), ds.rowCount());
        dw_1.setRow(from);
        for (long r = from; r <= ds.rowCount(); ++r) ds.setItem(r, 1, Value(static_cast<std::int64_t>(r)));
    }
    if (kind() == ListKind::Committee) sortbyitem_191();
    cb_save.setEnabled(true);
}

void w_multi_input::cb_help_clicked()
{
    records::openHelp(app(), helpKey(kind()));
}

bool w_multi_input::saveFailed(const std::string& text)
{
    messageBox("系统信息", text);
    if (app().sqlca) app().sqlca->rollback();
    return false;
}

void w_multi_input::cb_save_clicked()
{
    // 1.
    const std::string& name = lstr_parm.s_datawindow;
    dw_1.acceptText();
    dw::DataStore& ds = dw_1.store();
    // 2. The month of birth from its year and month; a blank year is none.
    if (kind() == ListKind::Persons) {
        for (long r = 1; r <= ds.rowCount(); ++r) {
            const Value year = ds.getItem(r, "wyy");
            const Value month = ds.getItem(r, "wmm");
            std::string built;
            if (!year.isNull() && !text::trim(year.str()).empty()) {
                const std::string mm = month.isNull() || text::trim(month.str()).empty()
                                           ? std::string("01")
                                           : date_s(text::trim(month.str())).value_or("01");
                built = text::trim(year.str()) + "." + mm;
            }
            setIfDifferent(ds, r, "item_182", Value(built));
        }
    }
    // 3.
    delline(dw_1);
    // 4. Every row complete, or the cursor goes to the gap.
    for (long r = 1; r <= ds.rowCount(); ++r) {
        dw_1.setRow(r);
        const std::string answer = f_validation(dw_1, name, r);
        if (answer != kValidationPassed) {
            dw_1.setRow(r);
            dw_1.setFocus();
            dw_1.setColumn(answer);
            return;
        }
    }
    // 5.
    switch (kind()) {
    case ListKind::Committee:
        sortbyitem_191();
        break;
    case ListKind::Persons:
        ds.setSort("item_187 A");
        ds.sort();
        break;
    case ListKind::Units: {
        // Units added since the last save have no sequence yet: they follow
        // the others, in the order they were added.
        long last = 0;
        for (long r = 1; r <= ds.rowCount(); ++r) last = std::max(last, f_rnullwith0(ds.getItem(r, 1)));
        for (long r = 1; r <= ds.rowCount(); ++r)
            if (ds.getItem(r, 1).isNull()) ds.setItem(r, 1, Value(static_cast<std::int64_t>(++last)));
        ds.setSort("item_176 A");
        ds.sort();
        break;
    }
    default:
        break;
    }
    // 6.
    for (long r = 1; r <= ds.rowCount(); ++r) setIfDifferent(ds, r, 1, Value(static_cast<std::int64_t>(r)));
    // 7, 8. Rows, renumbering and patent figures in one transaction. Clerks
    // saving lists at once take turns, so that each sees what the other
    // stored. Rows another clerk added since the list was read are kept and
    // follow this list's rows. A row another clerk changed or deleted since
    // it was read is said so; so is a failure where the list no longer holds
    // the rows read, and a save that would leave a gap in the sequence
    // (another clerk removed a row meanwhile); any other failure with its
    // reason.
    Transaction* t = app().sqlca.get();
    if (!t) {
        saveFailed();
        return;
    }
    if (const auto refused = writeSerialList(ds, *t, ds.object()->columns.at(0).name,
                                             {{"item_4", "item_dqdm"}, {Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)}})) {
        saveFailed(*refused);
        return;
    }
    std::optional<PatentFigures> figures;
    if (kind() == ListKind::Patents) {
        figures = readPatentFigures();
        if (!figures || !writePatentFigures(*figures)) {
            saveFailed(saveFailedText(t->sqlErrText()));
            return;
        }
    }
    if (t->commit() != kSqlOk) {
        saveFailed(saveFailedText(t->sqlErrText()));
        return;
    }
    ds.resetUpdate();
    l_tag = 0;
    if (figures) patentFiguresToSectionForm(*figures);
    if (kind() != ListKind::Patents) removeCaptionFromMainWindow();
    messageBox("系统信息", "数据存盘成功!");
}

std::optional<w_multi_input::PatentFigures> w_multi_input::readPatentFigures()
{
    std::vector<Value> row;
    const long rc = app().sqlca->selectInto(
        "SELECT count(*), "
        "sum(CASE WHEN patent_st = '1' THEN 1 ELSE 0 END), sum(CASE WHEN patent_st = '2' THEN 1 ELSE 0 END), "
        "sum(CASE WHEN patent_ty = '1' THEN 1 ELSE 0 END), sum(CASE WHEN patent_ty = '2' THEN 1 ELSE 0 END), "
        "sum(CASE WHEN patent_ty = '3' THEN 1 ELSE 0 END) "
        "FROM zlqk WHERE item_4 = ? AND item_dqdm = ?",
        {Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)}, row);
    if (rc != kSqlOk || row.size() != 6) return std::nullopt;
    PatentFigures f;
    f.total = f_rnullwith0(row[0]);
    f.applied = f_rnullwith0(row[1]);
    f.granted = f_rnullwith0(row[2]);
    for (int t = 1; t <= 3; ++t)
        if (f_rnullwith0(row[static_cast<std::size_t>(2 + t)]) > 0) f.types += std::to_string(t) + ";";
    patent_num_ap = f.applied;
    patent_num_au = f.granted;
    return f;
}

bool w_multi_input::writePatentFigures(const PatentFigures& f)
{
    // No patent: state "1" and no kind of intellectual property; else the
    // state by the granted ones and the types present.
    const std::string state = f.total > 0 ? (f.granted > 0 ? "3" : "2") : "1";
    std::string sql = "UPDATE tovu SET item_51_1 = ?, item_51_2 = ?, item_51_3 = ?, ";
    std::vector<Value> params{Value(state), Value(static_cast<std::int64_t>(f.applied)),
                              Value(static_cast<std::int64_t>(f.granted))};
    if (f.total > 0) {
        sql += "patent_type = ?";
        params.emplace_back(f.types);
    } else {
        sql += "item_51 = ?";
        params.emplace_back(std::string(" "));
    }
    sql += " WHERE item_4 = ? AND item_dqdm = ?";
    params.emplace_back(lstr_parm.s_item_4);
    params.emplace_back(lstr_parm.s_item_dqdm);
    // The record must be there: a list without its record is not saved.
    return app().sqlca->execute(sql, params) == kSqlOk;
}

void w_multi_input::patentFiguresToSectionForm(const PatentFigures& f)
{
    Window* form = app().findWindow("w_single_input");
    if (!form) return;
    auto* dw = form->find<dw::DataWindow>("dw_1");
    if (!dw || dw->rowCount() < 1) return;
    dw::DataStore& ds = dw->store();
    // The record already holds these values (committed with the list), so
    // they are the row's values as read: the form's own save neither writes
    // them again nor takes them for another clerk's change.
    auto set = [&ds](const char* column, const Value& v) {
        ds.setItem(1, column, v);
        ds.setItemStatus(1, column, dw::Buffer::Primary, dw::RowStatus::NotModified);
    };
    if (f.total > 0) {
        set("item_51_1", Value(f.granted > 0 ? "3" : "2"));
        set("patent_type", Value(f.types));
    } else {
        set("item_51_1", Value("1"));
        set("item_51", Value(" "));
    }
    set("item_51_2", Value(static_cast<std::int64_t>(patent_num_ap)));
    set("item_51_3", Value(static_cast<std::int64_t>(patent_num_au)));
    form->trigger_event("ue_zlqk_saved");
}

void w_multi_input::removeCaptionFromMainWindow()
{
    auto* mepa = app().find<w_mepa>("w_mepa");
    if (!mepa) return;
    const std::string caption = lstr_parm.s_title + ",";
    const auto p = mepa->modified_table.find(caption);
    if (p != std::string::npos) mepa->modified_table.erase(p, caption.size());
}

void w_multi_input::cb_exit_clicked()
{
    // 1. Unsaved edits: saved on Yes (staying open when that stops); on No
    // they stay in the grid for the checks below and go with the form.
    if (l_tag != 0 &&
        messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2) == 1) {
        cb_save.trigger_event("clicked");
        if (l_tag > 0) return;
    }
    // 2. A record needs at least one complete person, in the rows held.
    if (kind() == ListKind::Persons) {
        if (dw_1.rowCount() == 0) {
            messageBox("提示", "成果完成人员名单不能为空！");
            return;
        }
        if (dw_1.rowCount() == 1) {
            const std::string answer = f_validation(dw_1, "d_tovu_zyyzry", 1);
            if (answer != kValidationPassed) {
                dw_1.setRow(1);
                dw_1.setFocus();
                dw_1.setColumn(answer);
                return;
            }
        }
    }
    // 3.
    app().close(*this);
}

} // namespace tovu
