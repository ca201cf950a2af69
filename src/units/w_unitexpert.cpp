#include "units/w_unitexpert.h"

#include <algorithm>

#include "runtime/db/transaction.h"
#include "shared/functions.h"
#include "shared/serial_list.h"
#include "units/unit_save.h"

namespace tovu {

w_unitexpert::w_unitexpert(Application& app) : Window(app, "w_unitexpert", WindowKind::Response)
{
    setTitle("学术带头人（技术专家）");
    st_1.setEnabled(false);
    st_1.setTextColor(rgb(0, 0, 255));
    sle_1.setTextColor(rgb(0, 0, 255));
    sle_1.setDisplayOnly(true);
    cb_add.clicked = [this] { cb_add_clicked(); };
    cb_del.clicked = [this] { cb_del_clicked(); };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    dw_1.editchanged = [this](long, std::string, std::string) { l_tag = 1; };
    dw_1.itemchanged = [this](long, std::string, std::string) {
        l_tag = 1;
        return 0L;
    };
    setLayout(column({row({"st_1", "sle_1", group("gb_1", {row({"cb_add", "cb_del", "cb_save", "cb_exit"})})}),
                      "dw_1"}));
}

void w_unitexpert::open()
{
    const std::string parm = app().message.StringParm;
    const auto p = parm.find('%');
    if (p != std::string::npos) {
        unitcode = parm.substr(0, p);
        sle_1.setText(parm.substr(p + 1));
    }
    dw_1.setTransObject(app().sqlca.get());
    dw_1.retrieve({Value(unitcode)});
    app().sqlca->rollback();
    cb_save.setFocus();
}

void w_unitexpert::cb_add_clicked()
{
    auto& ds = dw_1.store();
    l_tag = 1;
    // One above the highest serial of the list, so that no serial repeats.
    long serial = 0;
    for (long r = 1; r <= ds.rowCount(); ++r) serial = std::max<long>(serial, ds.getItem(r, "item_187").toLong().value_or(0));
    const long row = ds.insertRow(0);
    dw_1.scrollToRow(row);
    ds.setItem(row, "item_187", Value(serial + 1));
    ds.setItem(row, "unitcode", Value(unitcode));
    dw_1.setFocus();
    dw_1.setColumn("item_180");
}

void w_unitexpert::cb_del_clicked()
{
    auto& ds = dw_1.store();
    l_tag = 1;
    const long row = dw_1.getRow();
    if (row < 1) return;
    ds.deleteRow(row);
    // The rows from the deleted one on move up one serial; rows are in
    // serial order, so each new serial is free by the time it is written.
    for (long r = row; r <= ds.rowCount(); ++r) ds.setItem(r, "item_187", Value(r));
}

bool w_unitexpert::cb_save_clicked()
{
    auto& ds = dw_1.store();
    dw_1.acceptText();
    // The birth month from the two edits, the month as two digits.
    for (long r = 1; r <= ds.rowCount(); ++r) {
        const Value yy = ds.getItem(r, "wyy");
        if (yy.isNull() || yy.str().empty()) {
            if (!ds.getItem(r, "item_182").isNull()) ds.setItem(r, "item_182", Value(""));
            continue;
        }
        const Value mm = ds.getItem(r, "wmm");
        const std::string month = mm.isNull() || mm.str().empty() ? "01" : date_s(mm.str()).value_or("01");
        const std::string birth = yy.str() + "." + month;
        if (ds.getItem(r, "item_182").str() != birth || ds.getItem(r, "item_182").isNull())
            ds.setItem(r, "item_182", Value(birth));
    }
    for (long r = 1; r <= ds.rowCount(); ++r) {
        dw_1.setRow(r);
        const std::string missing = f_validation(dw_1, "d_unitexpert", r);
        if (missing != kValidationPassed) {
            dw_1.setRow(r);
            dw_1.setFocus();
            if (!missing.empty()) dw_1.setColumn(missing);
            app().sqlca->rollback();
            return false;
        }
    }
    // The serials are taken here, inside the save's transaction: the list's
    // rows stand numbered in their order, and experts another clerk added
    // since the list was read keep theirs after them.
    for (long r = 1; r <= ds.rowCount(); ++r)
        if (ds.getItem(r, "item_187").toLong() != r) ds.setItem(r, "item_187", Value(static_cast<std::int64_t>(r)));
    Transaction& t = *app().sqlca;
    std::optional<std::string> refused = writeSerialList(ds, t, "item_187", {{"unitcode"}, {Value(unitcode)}});
    if (!refused && t.commit() != kSqlOk) refused = saveFailedText(t.sqlErrText());
    if (refused) {
        t.rollback();
        units::reportSaveFailure(*this, *refused);
        return false;
    }
    ds.resetUpdate();
    l_tag = 0;
    return true;
}

void w_unitexpert::cb_exit_clicked()
{
    if (l_tag != 0) {
        const int answer = messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2);
        if (answer == 1 && !cb_save_clicked()) return;
    }
    app().close(*this);
}

} // namespace tovu
