// The main window: its controls, opening, the list refresh, the list's own
// events and guards, exit, help, find and the clean-up button.
#include "records/w_mepa.h"

#include <cstdio>

#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"
#include "runtime/values/date.h"

namespace tovu {

namespace {
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kDarkBlue = rgb(0, 0, 128);
// counterRow() reads the row number back by position, so a change of this text needs a change
// there and in w_find, which writes the same format.
constexpr const char* kCounterPrefix = " 当前记录: ";
} // namespace

w_mepa::w_mepa(Application& app) : Window(app, "w_mepa", WindowKind::Response)
{
    setTitle("");
    // Without a close box the exit button is the way out, and cb_exit_clicked() can hold back
    // unsaved or unfinished records.
    setCloseBox(false);
    setGeometry(5, 268, 4133, 2276);

    st_1.setTextColor(kRed);
    st_yy.setTextColor(kRed);
    sle_year.setLimit(4);
    sle_1.setDisplayOnly(true);
    sle_1.setTextColor(kBlue);
    st_2.setTextColor(kDarkBlue);
    st_2.setFont({"", 22, true});
    st_2.setBorder(true);
    st_prompt.setTextColor(kBlue);
    sle_clickrow.setVisible(false);
    gb_1.setTextColor(kRed);
    gb_1.setFont({"", 12, false});
    sle_year.setFont({"Arial", 10, false});
    for (RadioButton* rb : {&rb_1, &rb_2, &rb_8, &rb_4, &rb_5, &rb_10, &rb_6, &rb_7, &rb_3, &rb_jdzs, &rb_9})
        rb->setFont({"", 0, true});
    rb_1.setChecked(true);
    rb_8.setVisible(false);
    rb_9.setVisible(false);
    dw_mepa.setGeometry(0, 0, 3593, 1416);
    // These wait for a list. user_locrec() enables most of them once there are rows, and cb_save
    // when there is an unsaved edit.
    for (Control* c : {static_cast<Control*>(&cb_upyear), static_cast<Control*>(&cb_upcglb),
                       static_cast<Control*>(&cb_del), static_cast<Control*>(&cb_save),
                       static_cast<Control*>(&cb_sort), static_cast<Control*>(&cb_locate),
                       static_cast<Control*>(&cb_print), static_cast<Control*>(&cb_cgzs),
                       static_cast<Control*>(&cb_printzs), static_cast<Control*>(&cb_jsxh)})
        c->setEnabled(false);
    cb_jsxh.setVisible(false);
    cb_sort1.setVisible(false);
    cb_1.setVisible(false);

    // window events
    defineEvent("user_locrec", [this] { return user_locrec(); });
    defineEvent("ue_oldzblb", [this] { ue_oldzblb(); });
    defineEvent("ue_elsecontent", [this] { ue_elsecontent(); });
    defineEvent("ue_endpage_end", [this] { ue_endpage_end(); });

    // the list
    dw_mepa.defineEvent("ue_rowfocuschanged", [this] { ue_rowfocuschanged(); });
    dw_mepa.defineEvent("user_enter", [this] { return user_enter(); });
    dw_mepa.clicked = [this] { dw_mepa_clicked(); };
    dw_mepa.editchanged = [this](long, const std::string&, const std::string&) { dw_mepa_editchanged(); };
    // Posted rather than called, so that the handler runs after the row change has finished; it
    // may have to set the row back itself.
    dw_mepa.rowfocuschanged = [this](long) { dw_mepa.post_event("ue_rowfocuschanged"); };
    dw_mepa.itemchanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_mepa_itemchanged(row, col, data);
    };
    dw_mepa.itemfocuschanged = [this](long row, const std::string& col) { dw_mepa_itemfocuschanged(row, col); };
    // Enter is passed to user_enter(), whose result 1 becomes the result of the key event; other
    // keys return 0.
    dw_mepa.keydown = [this](Key k, Modifiers) { return k == Key::Enter ? dw_mepa.trigger_event("user_enter") : 0L; };

    // year and category
    ddlb_zblb.selectionchanged = [this](int index) { ddlb_zblb_selectionchanged(index); };
    sle_year.getfocus = [this] { sle_year_getfocus(); };
    sle_year.modified = [this] { sle_year_modified(); };
    dw_yy.itemchanged = [this](long, const std::string&, const std::string& data) { return dw_yy_itemchanged(data); };

    // section choices
    rb_1.clicked = [this] {
        // The category is looked up at the click, so the same button opens the layout that fits
        // the category shown at that moment.
        datawindow_name = ddlb_zblb.text() == "应用技术" ? "d_tovu_cggk" : "d_tovu_cggk_jcll";
        post_event("ue_elsecontent");
    };
    const std::pair<RadioButton*, const char*> sections[] = {
        {&rb_2, "d_tovu_lxpjjl"},   {&rb_3, "d_tovu_jdwyhmd"}, {&rb_4, "d_tovu_zscqcgyy"},
        {&rb_5, "d_tovu_dywcdw"},   {&rb_10, "d_tovu_dywcdw_jcll"}, {&rb_6, "d_tovu_hzwcdw"},
        {&rb_7, "d_tovu_zyyzry"},   {&rb_8, "d_tovu_pjjl_jcll"}, {&rb_jdzs, "d_tovu_jdzsnr"},
        {&rb_9, "d_tovu_zlqk"},
    };
    for (auto [rb, name] : sections) {
        // The handler carries its own copy of the name, because the loop variables are gone when
        // it runs. The name is stored before the event is posted and so is in place when
        // ue_elsecontent runs.
        rb->clicked = [this, name = std::string(name)] {
            datawindow_name = name;
            post_event("ue_elsecontent");
        };
    }

    // buttons
    cb_upyear.clicked = [this] { cb_upyear_clicked(); };
    cb_upcglb.clicked = [this] { cb_upcglb_clicked(); };
    cb_add.clicked = [this] { cb_add_clicked(); };
    cb_del.clicked = [this] { cb_del_clicked(); };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_sort.clicked = [this] { cb_sort_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    cb_locate.clicked = [this] { cb_locate_clicked(); };
    cb_top.clicked = [this] { cb_top_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_bott.clicked = [this] { cb_bott_clicked(); };
    cb_help.clicked = [this] { cb_help_clicked(); };
    cb_jsxh.clicked = [this] { cb_jsxh_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
    cb_printzs.clicked = [this] { cb_printzs_clicked(); };
    // The answer of ask() is dropped here; if the class is not registered, the click does nothing.
    cb_cgzs.clicked = [this] { ask("w_cgzs_print"); };
    cb_3.clicked = [this] { ask("w_unit"); };
    cb_sort1.clicked = [this] { cb_sort1_clicked(); };
    cb_1.clicked = [this] { ask("w_item4"); };

    // Of the controls in each shared pair one starts hidden: rb_8, rb_9 and cb_jsxh in this
    // constructor, rb_10 in open().
    setLayout(column({
        row({group("gb_3", {column({row({"st_1", "ddlb_zblb"}), row({"st_yy", over("sle_year", "dw_yy")}), "sle_1"})}),
             column({"st_2", "st_prompt"}),
             group("gb_1", {column({row({"rb_1", shared({"rb_2", "rb_8"}), "rb_4"}),
                                    row({shared({"rb_5", "rb_10"}), "rb_6", "rb_7"}),
                                    row({"rb_3", shared({"rb_jdzs", "rb_9"})})})})}),
        row({"dw_mepa", group("gb_2", {column({"cb_upyear", "cb_upcglb", "cb_add", "cb_del", "cb_save",
                                               "cb_sort", "cb_exit"})})}),
        row({"cb_locate", "cb_top", "cb_prior", "cb_next", "cb_bott", "cb_help", shared({"cb_print", "cb_jsxh"}),
             "cb_cgzs", "cb_printzs", "cb_3"}),
        row({"sle_clickrow", "cb_sort1", "cb_1"}),
    }));
}

bool rebuildUnitWorkList(Transaction& t, const std::string& ownCode, const std::string& ownName, long marked,
                         std::string* error)
{
    // Clerks opening the list at once take turns: two rebuilds side by side
    // would each insert the units, and every record would be listed twice.
    bool ok = t.lockTable("userlist_lr") == kSqlOk && t.execute("DELETE FROM userlist_lr") != kSqlError;
    // With no marked unit the table is left empty, without the own unit either, and that state is
    // committed.
    if (ok && marked > 0) {
        ok = t.execute("INSERT INTO userlist_lr (unit_code, unit_name) VALUES (?, ?)", {ownCode, ownName}) == kSqlOk &&
             t.execute("INSERT INTO userlist_lr (unit_code, unit_name) "
                       "SELECT unit_code, unit_name FROM userlist WHERE unit_lrbz = '1'") == kSqlOk;
    }
    if (ok && t.commit() == kSqlOk) return true;
    // The error text is taken before the rollback, which is a database call of its own and could
    // replace it.
    if (error) *error = t.sqlErrText();
    t.rollback();
    return false;
}

void w_mepa::open()
{
    // The window needs a connected transaction object in sqlca before it is opened.
    Transaction& t = *app().sqlca;

    // 1. After an import the numbering table must be rebuilt first: the
    // clean-up prompt runs by itself (lauto "1" in the application folder's
    // settings file) and reports a failure itself; the list follows.
    // A register opened for reading only (a full disk) is read without a
    // write: the clean-up and the rebuild below wait for a start that can write.
    const bool writes = t.readOnlyReason().empty();
    if (writes && files::profileString(app().resolve("tovu9.ini"), "sjdr", "sjdrid", "0") == "1")
        records::runNumberingCleanUp(app(), true);

    // 2.
    scroll_id = "0";
    // Stays 0 if the count below fails, and the rebuild then inserts no units.
    unit_lrbzs = 0;

    // 3. The installation's own unit.
    std::vector<Value> own;
    t.selectInto("SELECT unit_code, unit_name FROM userid", {}, own);
    std::string ownName;
    // Without a usable row the code and the name become a single blank, not an empty text.
    if (own.size() == 2 && !own[0].isNull()) {
        l_dqdm = own[0].str();
        ownName = own[1].str();
    } else {
        l_dqdm = " ";
        ownName = " ";
    }

    // 4. Units marked for entry here.
    std::vector<Value> count;
    if (t.selectInto("SELECT count(*) FROM userlist WHERE unit_lrbz = '1'", {}, count) == kSqlOk && !count.empty())
        unit_lrbzs = static_cast<long>(count[0].toLong().value_or(0));

    // 5, 6. Rebuild the unit work list, as one transaction.
    if (std::string why; writes && !rebuildUnitWorkList(t, l_dqdm, ownName, unit_lrbzs, &why))
        messageBox("系统信息", "工作单位列表更新失败!\n" + why, Icon::StopSign);

    // 7. The year picker: the years of the numbering table, latest first.
    dw_yy.setTransObject(&t);
    dwc = dw_yy.store().getChild("yyear");
    if (dwc) {
        dwc->setTransObject(&t);
        dwc->retrieve();
    }
    // The picker needs this row before a year can be set in it; the years offered come from the
    // child list dwc.
    dw_yy.store().insertRow(0);
    dw_yy.setRow(1);  // the picker's one row takes the typing and the drop-down
    // The list is retrieved latest first, so its row 1 is the newest year. With no years at all
    // the current one is used, written with four digits.
    if (dwc && dwc->rowCount() > 0) {
        dw_yy.store().setItem(1, 1, dwc->getItem(1, "year"));
    } else {
        char year[8];
        std::snprintf(year, sizeof year, "%04d", Date::today().year);
        dw_yy.store().setItem(1, 1, Value(std::string(year)));
    }

    // 8.
    sle_year.setText(dw_yy.store().getItem(1, 1).str());
    // Remembers the year just shown, as oldzblb does below for the category.
    oldyy = sle_year.text();

    // 9.
    dw_mepa.setTransObject(&t);

    // 10.
    datawindow_name = "d_tovu_cggk";
    l_cglb = "1";
    ddlb_zblb.selectItem(1);
    rb_10.setVisible(false);
    oldzblb = ddlb_zblb.text();

    // 11.
    modified_table = " ";

    // 12. The first list is built by the year change.
    sle_year.post_event("modified");

    // 13.
    dw_mepa.setRowFocusIndicator(dw::RowIndicator::Hand);
}

// ---------------------------------------------------------------------------
// The list refresh and the list's events

long w_mepa::user_locrec()
{
    // Brings counter, focus, row mark and buttons into line with the list as it now stands. It
    // also sets rec_count, which the click handler and the row guard use for the counter without
    // counting again.
    rec_count = dw_mepa.rowCount();
    if (rec_count < 1) {
        sle_1.setText(" 当前记录: 0/0 ");
        cur_row = 0;
        // cb_add is left out, so that a first record can be added to an empty list.
        for (Control* c : {static_cast<Control*>(&cb_del), static_cast<Control*>(&cb_save),
                           static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_upyear),
                           static_cast<Control*>(&cb_upcglb), static_cast<Control*>(&cb_print),
                           static_cast<Control*>(&cb_printzs), static_cast<Control*>(&cb_cgzs),
                           static_cast<Control*>(&cb_sort)})
            c->setEnabled(false);
    } else {
        cur_row = dw_mepa.getRow();
        // Keeps the row within 1 and rec_count: with 5 rows, a current row of 0 becomes 1 and one
        // of 8 becomes 5.
        if (cur_row == 0) cur_row = 1;
        if (cur_row > rec_count) cur_row = rec_count;
        setCounter(cur_row, rec_count);
        dw_mepa.setFocus();
        cb_del.setEnabled(true);
        dw_mepa.selectRow(0, false);
        dw_mepa.scrollToRow(cur_row);
        // For a record with item_sjdc "1" the focus goes to sle_1, which is display-only, so that
        // typing does not land in the list. The highlighted row then takes the place of the hand.
        if (item(cur_row, "item_sjdc") == "1") {
            dw_mepa.selectRow(cur_row, true);
            dw_mepa.setRow(cur_row);
            sle_1.setFocus();
            dw_mepa.setRowFocusIndicator(dw::RowIndicator::Off);
        } else {
            dw_mepa.setRowFocusIndicator(dw::RowIndicator::Hand);
        }
        // While an edit is unsaved, the actions that would leave the record or change its year or
        // category stay off. The other branch does not touch cb_save.
        if (l_tag > 0) {
            cb_save.setEnabled(true);
            cb_locate.setEnabled(false);
            cb_upyear.setEnabled(false);
            cb_upcglb.setEnabled(false);
        } else {
            for (Control* c : {static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_upyear),
                               static_cast<Control*>(&cb_upcglb), static_cast<Control*>(&cb_print),
                               static_cast<Control*>(&cb_printzs), static_cast<Control*>(&cb_cgzs),
                               static_cast<Control*>(&cb_sort), static_cast<Control*>(&cb_add)})
                c->setEnabled(true);
        }
    }
    cb_3.setVisible(app().gs_usertype.str() == "1");
    return 0;
}

void w_mepa::dw_mepa_clicked()
{
    const long row = dw_mepa.clickedRow();
    // The hidden field hands the row to w_find, which reads it on opening. It is written before
    // the check for 0, so a click beside the rows resets the start of the search as well.
    sle_clickrow.setText(std::to_string(row));
    if (row == 0) return;
    dw_mepa.selectRow(0, false);
    if (item(row, "item_sjdc") == "1") {
        dw_mepa.selectRow(row, true);
        sle_1.setFocus();
        dw_mepa.setRowFocusIndicator(dw::RowIndicator::Off);
    } else {
        dw_mepa.setRowFocusIndicator(dw::RowIndicator::Hand);
    }
    cur_row = row;
    setCounter(row, rec_count);
}

void w_mepa::dw_mepa_editchanged()
{
    // l_tag above 0 means unsaved changes. A 2 is a state of its own and must not be lowered to 1
    // by further typing.
    if (l_tag != 2) l_tag = 1;
    cb_save.setEnabled(true);
    // Every action that changes the list waits until the edit is stored.
    for (Control* c : {static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_upyear),
                       static_cast<Control*>(&cb_upcglb), static_cast<Control*>(&cb_print),
                       static_cast<Control*>(&cb_printzs), static_cast<Control*>(&cb_cgzs),
                       static_cast<Control*>(&cb_sort), static_cast<Control*>(&cb_add),
                       static_cast<Control*>(&cb_top), static_cast<Control*>(&cb_prior),
                       static_cast<Control*>(&cb_next), static_cast<Control*>(&cb_bott)})
        c->setEnabled(false);
}

// Decides whether the list may leave the record pre_row. With l_tag 1 and pre_row 4, a move to row
// 6 brings the message and sets the row back to 4. The event that this raises in turn finds row 4
// equal to pre_row, so the message does not come twice. If both reasons apply, the unsaved edit is
// the one reported.
void w_mepa::ue_rowfocuschanged()
{
    const long r = dw_mepa.getRow();
    const bool unsaved = l_tag > 0 && pre_row != r;
    const bool pending = modified_table != " " && modified_row != r;
    if (unsaved || pending) {
        if (unsaved)
            messageBox("系统提示", "当前记录已经修改，但未存盘，请存盘后再移动！");
        else
            messageBox("系统提示", "当前记录" + modified_table + "尚未输入！请输入完成后再移动！");
        dw_mepa.selectRow(0, false);
        dw_mepa.setFocus();
        dw_mepa.setRow(pre_row);
        dw_mepa.setColumn("item_3");
        // The counter follows the record kept, so that sections and prints
        // open for the record the clerk is on.
        if (pre_row > 0) {
            cur_row = pre_row;
            setCounter(cur_row, rec_count);
        }
        return;
    }
    // The row is accepted only with nothing unsaved and scroll_id "0". Until then the three old
    // values keep what the record held when it was entered, even if its row is edited.
    if (l_tag == 0 && scroll_id == "0") {
        pre_row = r;
        if (pre_row > 0) {
            oldcgmc = item(pre_row, "item_3");
            old_item4 = item(pre_row, "item_4");
            old_itemdqdm = item(pre_row, "item_dqdm");
            // Posted after pre_row is set, so the refresh works on a row that has already been
            // accepted.
            post_event("user_locrec");
        } else {
            oldcgmc.clear();
            old_item4.clear();
            old_itemdqdm.clear();
        }
    }
}

long w_mepa::user_enter()
{
    // Enter acts as Tab and moves on to the next field.
    dw_mepa.sendKey(Key::Tab);
    return 1;
}

void w_mepa::ue_endpage_end()
{
    // Reset before the scroll, so that the row change it causes is accepted as the new current
    // record.
    scroll_id = "0";
    dw_mepa.scrollToRow(rec_count);
}

void w_mepa::cb_exit_clicked()
{
    // A new record that another clerk has deleted or moved meanwhile has no
    // sections left to enter here.
    if (modified_table != " " && recordGone(modified_row)) dropPendingSections();
    if (modified_table != " ") {
        messageBox("系统提示", "第" + std::to_string(modified_row) + "条" + modified_table + "尚未输入！不能退出！");
        dw_mepa.setFocus();
        dw_mepa.setRow(modified_row);
        return;
    }
    // Saving is triggered, not posted, so its outcome can be read in the next line: l_tag still at
    // 1 or more means that the save did not go through, and the window stays open. Any answer but
    // 1 leaves without saving.
    if (l_tag >= 1) {
        if (messageBox("系统信息", "数据窗中尚有未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2) == 1) {
            cb_save.trigger_event("clicked");
            if (l_tag >= 1) return;
        }
    }
    app().close(*this);
}

void w_mepa::cb_help_clicked()
{
    records::openHelp(app(), "w_mepa");
}

void w_mepa::cb_locate_clicked()
{
    // The search moves the current row, which the row guard would refuse while an edit is unsaved.
    if (l_tag == 0) ask("w_find");
}

void w_mepa::cb_jsxh_clicked()
{
    // A failed rebuild has been reported by the prompt, which keeps the old
    // numbering table; leaving it rebuilds nothing. Neither is a completion.
    if (records::runNumberingCleanUp(app(), false)) messageBox("提示", "数据整理完成！");
}

// ---------------------------------------------------------------------------
// Shared steps

void w_mepa::setCounter(long row, long count)
{
    sle_1.setText(kCounterPrefix + std::to_string(row) + "/" + std::to_string(count));
}

// Reads the row number back out of the counter text. The prefix takes 11 bytes in GBK, two for
// each Chinese character, so the digits begin at position 12. In " 当前记录: 25/300" the slash is at
// 14 and the two characters from 12 give 25. A slash at 12 or before, or a part that is no number,
// gives 0.
long w_mepa::counterRow() const
{
    const std::string& s = sle_1.text();
    const long slash = text::pos(s, "/");
    if (slash <= 12) return 0;
    const std::string n = text::mid(s, 12, slash - 12);
    return text::isNumber(n) ? static_cast<long>(Value(n).toLong().value_or(0)) : 0;
}

std::string w_mepa::item(long row, const char* column) const
{
    return dw_mepa.store().getItem(row, column).str();
}

// Gives the value as it was before any edit in the list, where item() gives the edited one. A row
// that is new has no stored value, so the result is empty.
std::string w_mepa::storedItem(long row, const char* column) const
{
    const auto& ds = dw_mepa.store();
    const dw::RowStatus s = ds.getItemStatus(row, 0);
    if (s == dw::RowStatus::New || s == dw::RowStatus::NewModified) return {};
    return ds.getItem(row, column, dw::Buffer::Primary, true).str();
}

// Opens a window by name and returns its answer. No value means that the class is not registered
// and nothing was opened; an empty text means that the window was left without an answer.
std::optional<std::string> w_mepa::ask(const std::string& className)
{
    if (!app().hasWindowClass(className)) return std::nullopt;
    // Cleared first, so that the answer of an earlier window is not taken for this one's.
    app().message.clear();
    app().openByName(className);
    return app().message.StringParm;
}

void w_mepa::failAction(const std::string& text)
{
    // Rolled back before the message, so that no locks are held while the box waits for the clerk.
    app().sqlca->rollback();
    messageBox("系统信息", text, Icon::StopSign);
}

void w_mepa::setSectionColors(Color c)
{
    // Hidden buttons are coloured too, so they have the right colour when a change of category
    // shows them.
    for (RadioButton* rb : {&rb_1, &rb_2, &rb_3, &rb_4, &rb_5, &rb_6, &rb_7, &rb_8, &rb_9, &rb_10, &rb_jdzs})
        rb->setTextColor(c);
}

// Switches the record buttons as one group, including the four navigation buttons, which
// dw_mepa_editchanged() turns off and user_locrec() does not turn on again. cb_del, cb_save and
// cb_upcglb are not part of it, and cb_cgzs follows only when withCgzs is set.
void w_mepa::setRecordButtons(bool on, bool withCgzs)
{
    for (Control* c : {static_cast<Control*>(&cb_locate), static_cast<Control*>(&cb_bott),
                       static_cast<Control*>(&cb_top), static_cast<Control*>(&cb_next),
                       static_cast<Control*>(&cb_prior), static_cast<Control*>(&cb_add),
                       static_cast<Control*>(&cb_sort), static_cast<Control*>(&cb_print),
                       static_cast<Control*>(&cb_printzs), static_cast<Control*>(&cb_upyear)})
        c->setEnabled(on);
    if (withCgzs) cb_cgzs.setEnabled(on);
}

} // namespace tovu
