#include "earlier/w_unit_old.h"

#include "runtime/db/transaction.h"
#include "shared/functions.h"
#include "units/unit_save.h"

namespace tovu {

w_unit_old::w_unit_old(Application& app) : w_unit_old(app, "w_unit_old") {}

w_unit_old::w_unit_old(Application& app, const char* className)
    : w_unit(app, className), dw_2(*this, "dw_2", "d_unitdetail"),
      rules_(*this, dw_2, sle_retval, {[this] { markModified(); }, [this] { cb_save.setEnabled(true); }},
             UnitDetailRules::Level::First)
{
    // A picked code or a long text is an edit like a typed one. A slot
    // emptied through 放弃 leaves the modified state as it was; 存储 is
    // offered to store it.
    sle_retval.setVisible(false);
    // The detail is in this window: no detail form is opened from the list.
    dw_1.doubleclicked = [] {};
    // A typed name reaches the detail only when it holds the same unit.
    dw_1.editchanged = [this, base = dw_1.editchanged.script()](long row, std::string column, std::string text) {
        base(row, column, text);
        if (column != "item_9" || dw_2.rowCount() < 1 || row < 1) return;
        if (dw_2.store().getItem(1, "unitcode").str() == code(row))
            dw_2.store().setItem(1, "item_9", dw_1.store().getItem(row, "item_9"));
    };
    // After the list's own row rule has run (it undoes a move while modified).
    dw_2.defineEvent("ue_followlist", [this] { followList(false); });
    dw_1.rowfocuschanged = [this, base = dw_1.rowfocuschanged.script()](long row) {
        base(row);
        dw_2.post_event("ue_followlist");
    };
    // A click on a row while clean reads its unit again.
    dw_1.clicked = [this, base = dw_1.clicked.script()] {
        base();
        if (l_tag == 0 && dw_1.clickedRow() > 0 && dw_1.clickedRow() == dw_1.getRow()) followList(true);
    };
    cb_add.clicked = [this, base = cb_add.clicked.script()] {
        const long before = dw_1.rowCount();
        base();
        if (dw_1.rowCount() > before) addDetailRow(newrow1);
    };
    cb_del.clicked = [this, base = cb_del.clicked.script()] {
        base();
        if (l_tag == 0) followList(true);
    };
    dw_2.editchanged = [this](long, std::string, std::string) { markModified(); };
    dw_2.itemchanged = [this](long, std::string column, std::string text) {
        markModified();
        rules_.itemChanged(column, text);
        return 0L;
    };
    dw_2.itemfocuschanged = [this](long row, std::string column) { rules_.itemFocusChanged(row, column); };
    setLayout(row({column({"sle_2", "dw_1", "dw_2"}),
                   column({group("gb_2", {column({"st_1", "sle_1", "cb_loca"})}),
                           group("gb_3", {column({"cb_1", "cb_2"})}),
                           group("gb_1", {column({"cb_add", "cb_del", "cb_save", "cb_exit", "cb_3", "sle_retval"})})})}));
}

void w_unit_old::open()
{
    w_unit::open();
    dw_2.setTransObject(app().sqlca.get());
    followList(true);
}

void w_unit_old::markModified()
{
    l_tag = 1;
    cb_save.setEnabled(true);
    cb_add.setEnabled(false);
}

void w_unit_old::loadDetail(const std::string& unitcode)
{
    dw_2.store().reset();
    newrow2 = 0;
    if (unitcode.empty()) return;
    dw_2.retrieve({Value(unitcode)});
    app().sqlca->rollback();
    newrow2 = dw_2.rowCount();
    if (newrow2 > 0) {
        rules_.split(1);
        // Showing the codes in their slots is no change of the unit.
        dw_2.store().resetUpdate();
    }
}

void w_unit_old::followList(bool reload)
{
    // The chosen unit is the list's current one, also after a move the
    // list's row rule undid (a find while modified).
    const long r = dw_1.getRow();
    if (r > 0 && cur_row != r) {
        cur_row = r;
        writeStatus();
    }
    if (l_tag != 0) return;
    const std::string want = r > 0 && r <= dw_1.rowCount() ? code(r) : std::string();
    const bool holds = dw_2.rowCount() > 0 && dw_2.store().getItem(1, "unitcode").str() == want;
    if (!reload && holds) return;
    loadDetail(want);
    // A unit read afresh has nothing to store (a slot emptied before is gone).
    cb_save.setEnabled(false);
}

void w_unit_old::addDetailRow(long row)
{
    auto& list = dw_1.store();
    auto& ds = dw_2.store();
    ds.reset();
    newrow2 = ds.insertRow(0);
    for (const char* c : {"unitcode", "unitlevel", "endlevel", "item_64"})
        ds.setItem(newrow2, c, list.getItem(row, c));
    rules_.split(newrow2);
}

bool w_unit_old::checkBeforeWrite()
{
    if (dw_2.rowCount() < 1) return true;
    if (dw_2.acceptText() != 1 || !rules_.join(1)) return false;
    const std::string missing = f_validation(dw_2, "d_unitdetail", 1);
    if (missing == kValidationPassed) return true;
    dw_2.setFocus();
    if (!missing.empty()) dw_2.setColumn(missing);
    return false;
}

std::optional<std::string> w_unit_old::writeUnits(Transaction& t, const std::function<bool()>& beforeCommit)
{
    const long r = dw_1.getRow();
    if (dw_2.rowCount() > 0 && r > 0) {
        auto& ds = dw_2.store();
        // A new unit's code may have been taken again by the save.
        const auto status = ds.getItemStatus(1, 0);
        if (status == dw::RowStatus::New || status == dw::RowStatus::NewModified)
            ds.setItem(1, "unitcode", Value(code(r)));
        if (ds.getItem(1, "unitcode").str() == code(r) && ds.getItem(1, "item_9") != dw_1.store().getItem(r, "item_9"))
            ds.setItem(1, "item_9", dw_1.store().getItem(r, "item_9"));
    }
    auto err = units::writeRows(dw_2.store(), t, beforeCommit);
    if (!err) dw_1.store().resetUpdate();
    return err;
}

w_unit_copy::w_unit_copy(Application& app) : w_unit_old(app, "w_unit_copy")
{
    cb_2.setText("单位学科带头人");
    sle_2.setVisible(false);
    cb_3.setVisible(false);
    rules_.setTextDialog("w_unit_filltxt_copy");
    setLayout(row({column({"dw_1", "dw_2"}),
                   column({group("gb_2", {column({"st_1", "sle_1", "cb_loca"})}),
                           group("gb_3", {column({"cb_1", "cb_2"})}),
                           group("gb_1", {column({"cb_add", "cb_del", "cb_save", "cb_exit", "sle_retval"})})})}));
}

bool w_unit_copy::checkBeforeWrite()
{
    return dw_2.rowCount() < 1 || (dw_2.acceptText() == 1 && rules_.join(1));
}

} // namespace tovu
