#include "entry/w_dfjhxx_choice.h"

#include "runtime/db/transaction.h"

namespace tovu {

namespace {
constexpr Color kGrey = rgb(192, 192, 192);
constexpr Color kBlue = rgb(0, 0, 255);
} // namespace

w_dfjhxx_choice::w_dfjhxx_choice(Application& app) : Window(app, "w_dfjhxx_choice", WindowKind::Response)
{
    setCloseBox(false);
    setGeometry(1435, 544, 1184, 1484);
    setBackColor(kGrey);
    for (StaticText* st : {&st_1, &st_2, &st_3}) {
        st->setTextColor(kBlue);
        st->setBackColor(kGrey);
        st->setEnabled(false);
    }
    dw_1.clicked = [this] { dw_1_clicked(); };
    dw_1.doubleclicked = [this] { dw_1_doubleclicked(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_cancel.clicked = [this] { cb_cancel_clicked(); };
    // The keys choose as the mouse does: the arrows move the marked row,
    // Enter is 确定.
    dw_1.rowfocuschanged = [this](long row) {
        dw_1.selectRow(0, false);
        if (row >= 1) dw_1.selectRow(row, true);
    };
    cb_1.setDefault(true);
    cb_cancel.setCancel(true);
    setLayout(column({row({"st_1", "st_2", "st_3"}), "dw_1", row({"cb_1", "cb_cancel"})}));
}

str_dfjhxx w_dfjhxx_choice::answer(const Message& m)
{
    if (const auto* a = std::any_cast<str_dfjhxx>(&m.PowerObjectParm)) return *a;
    const std::string& s = m.StringParm;
    const auto slash = s.rfind('/');
    if (slash == std::string::npos) return {};
    return {s.substr(0, slash), s.substr(slash + 1)};
}

void w_dfjhxx_choice::open()
{
    const std::string code = app().message.StringParm;
    // The first-level name; an unknown code (or a failed look-up) leaves it empty.
    if (app().sqlca) {
        std::vector<Value> row;
        if (app().sqlca->selectInto("SELECT xxmc FROM zdxx WHERE zddm = 'item_126' AND xxdm = ?", {Value(code)}, row) ==
                kSqlOk &&
            !row.empty())
            st_2.setText(row[0].str());
    }
    dw_1.setTransObject(app().sqlca.get());
    dw_1.retrieve({Value(code)});
}

void w_dfjhxx_choice::takeRow(long row)
{
    ret = {dw_1.store().getItem(row, "xxmc").str(), dw_1.store().getItem(row, "item_41_1").str()};
}

void w_dfjhxx_choice::dw_1_clicked()
{
    // A click beside the rows reads nothing and keeps the answer prepared.
    const long row = dw_1.clickedRow();
    if (row < 1) return;
    dw_1.selectRow(0, false);
    dw_1.selectRow(row, true);
    takeRow(row);
}

void w_dfjhxx_choice::dw_1_doubleclicked()
{
    const long row = dw_1.clickedRow();
    if (row >= 1) takeRow(row);
}

void w_dfjhxx_choice::closeWith(const str_dfjhxx& a)
{
    Message m;
    m.PowerObjectParm = a;
    if (!a.empty()) m.StringParm = a.xxmc + "/" + a.item_41_1;
    app().closeWithMessage(*this, m);
}

void w_dfjhxx_choice::cb_1_clicked()
{
    // The row marked current, reached by a click or by the keys.
    if (dw_1.getRow() >= 1) takeRow(dw_1.getRow());
    closeWith(ret);
}

void w_dfjhxx_choice::cb_cancel_clicked()
{
    ret = {};
    closeWith(ret);
}

} // namespace tovu
