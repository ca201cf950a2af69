/*
 * Fills the list of bulletin items on offer, takes out those already stored, and writes the
 * clerk's new choice back to table gbitem. open() builds the available list from the query
 * window's fields plus four fixed items, hands it to the chooser as backup, then moves the stored
 * items out of it. cb_1_clicked() rejects an empty choice and passes the rest to storeChoice(),
 * whose empty answer means success and closes the window. The database work runs on the
 * application's shared transaction, so a failing path here reads the error text and then rolls
 * back.
 */
#include "query/w_sele_gbitem.h"

#include <cstdio>
#include <set>

#include "query/w_query.h"
#include "runtime/db/transaction.h"

namespace tovu {

namespace {

// Pads to three digits, so that text order equals number order up to 999: 7 gives "007", 1234
// stays "1234". The buffer holds the longest 64-bit long with its sign and end mark.
std::string number000(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%03ld", n);
    return buf;
}

} // namespace

// The strings in setLayout are the names the controls were given as members, so renaming a control
// means changing both places.
w_sele_gbitem::w_sele_gbitem(Application& app) : Window(app, "w_sele_gbitem", WindowKind::Response)
{
    setTitle("选择生成公报字段项目");
    setCloseBox(false);
    setGeometry(343, 328, 2235, 1152);
    setBackColor(rgb(192, 192, 192));
    gb_4.setTextColor(rgb(0, 0, 255));
    st_6.setTextColor(rgb(255, 0, 0));
    st_1.setEnabled(false);
    st_2.setEnabled(false);
    st_6.setEnabled(false);
    cb_1.setFont({"Arial", 9, true});
    cb_2.setFont({"Arial", 9, true});
    dw_1_bf.setVisible(false);
    chooser.bindDiscardKey(Key::Delete);
    cb_3.clicked = [this] { chooser.restart(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().close(*this); };
    cb_2.setCancel(true);
    setLayout(column({group("gb_4", {row({column({"st_1", "dw_1"}), "cb_3", column({"st_2", "dw_selected"})})}),
                      row({"st_6", "cb_1", "cb_2"}), "dw_1_bf"}));
}

// The new row's number becomes its xh: with two rows present, the next one gets "003". Since a key
// already listed is dropped, the caller's order decides which caption stays.
void w_sele_gbitem::addItem(const std::string& caption, const std::string& key)
{
    dw::DataStore& s = dw_1.store();
    // One row per key: a fixed item the query list already offers is not
    // offered twice (gbitem takes each key once).
    for (long r = 1; r <= s.rowCount(); ++r)
        if (s.getItem(r, "zddm").str() == key) return;
    const long row = s.insertRow(0);
    s.setItem(row, "zdmc", Value(caption));
    s.setItem(row, "zddm", Value(key));
    s.setItem(row, "xh", Value(number000(row)));
}

// A failed read of the stored choice is reported but does not end the method: the available list
// is still filled. Without an open query window only the four fixed items are offered.
void w_sele_gbitem::open()
{
    dw_1.store().reset();
    dw_selected.setTransObject(app().sqlca.get());
    if (dw_selected.retrieve() < 0) {
        messageBox("错误!", "已选择的公报数据项未能读出：" + app().sqlca->sqlErrText());
        app().sqlca->rollback();
    }
    if (auto* q = w_query::openedBy(app())) {
        const ListControl& all = q->ddlb_colname_all;
        for (int n = 1; n <= all.totalItems(); ++n) {
            const std::string item = all.itemText(n);
            const std::string key = w_query::fieldName(item);
            if (!key.empty()) addItem(w_query::fieldCaption(item), key);
        }
    }
    addItem("公报内容", "item_13");
    addItem("主要人员", "item_180");
    addItem("合作单位", "item_170");
    addItem("专利详细情况", "item_no");
    // The backup has to be taken while the list is still complete, before the stored items are
    // moved out below.
    chooser.takeBackup();
    // The stored items leave the available list (into its delete buffer).
    dw::DataStore& avail = dw_1.store();
    for (long n = 1; n <= dw_selected.rowCount(); ++n) {
        const std::string key = dw_selected.store().getItem(n, "zddm").str();
        for (long r = 1; r <= avail.rowCount(); ++r)
            if (avail.getItem(r, "zddm").str() == key) {
                // The move shortens the list being walked, so the loop stops here; keys are unique
                // in it, so no second match is missed.
                avail.rowsMove(r, r, dw::Buffer::Primary, avail, avail.rowCount() + 1, dw::Buffer::Delete);
                break;
            }
    }
}

std::string w_sele_gbitem::storeChoice()
{
    Transaction& t = *app().sqlca;
    auto failed = [&t] {
        // The message is fetched before the rollback, which is a database call of its own. The
        // fallback text keeps the answer from being empty, which the caller would take for
        // success.
        std::string why = t.sqlErrText();
        t.rollback();
        return why.empty() ? std::string("数据库错误") : why;
    };
    // Clerks storing their choice at once take turns, each replacing the
    // table whole. An empty table (a new register) deletes no row: that is
    // no failure.
    if (t.lockTable("gbitem") == kSqlError || t.execute("DELETE FROM gbitem") == kSqlError) return failed();
    std::set<std::string> keys;
    long xh = 0;
    for (long r = 1; r <= dw_selected.rowCount(); ++r) {
        const std::string zddm = dw_selected.store().getItem(r, "zddm").str();
        // Skipping comes before the count goes up, so the numbers have no gap: keys A, B, A, C are
        // stored as A 001, B 002, C 003.
        if (!keys.insert(zddm).second) continue;  // a key is stored once
        const std::string mxh = number000(++xh);
        dw_selected.store().setItem(r, "xh", Value(mxh));
        if (t.execute("INSERT INTO gbitem (zddm, zbmc, xh) VALUES (?, ?, ?)",
                      {Value(zddm), dw_selected.store().getItem(r, "zbmc"), Value(mxh)}) != kSqlOk)
            return failed();
    }
    if (t.commit() != kSqlOk) return failed();
    return "";
}

void w_sele_gbitem::cb_1_clicked()
{
    if (dw_selected.rowCount() == 0) {
        messageBox("错误!", "请选择要生成的成果公报字段项目! ");
        return;
    }
    app().setPointer(Pointer::HourGlass);
    const std::string why = storeChoice();
    app().setPointer(Pointer::Arrow);
    // On failure the window stays open with the chosen list intact, so the clerk can try again.
    if (!why.empty()) {
        messageBox("错误!", "公报数据项未能保存：" + why, Icon::Exclamation);
        return;
    }
    app().close(*this);
}

} // namespace tovu
