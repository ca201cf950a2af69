// The list of the work-unit register, one class for both levels: the
// first-level units (w_unit) and the sub-units of one first-level unit
// (w_unit_2). It lists code and name, finds a unit by part of its name,
// keeps the clerk on a row with unsaved edits, adds units with generated
// codes, saves names under the uniqueness rule and deletes a unit with its
// sub-units and experts. The two windows add their own buttons and layout.
#pragma once

#include <functional>

#include <optional>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class UnitList : public Window {
public:
    StaticText st_1{*this, "st_1", "单位名称"};
    SingleLineEdit sle_1{*this, "sle_1"};
    CommandButton cb_loca{*this, "cb_loca", "定位"};
    dw::DataWindow dw_1;
    CommandButton cb_add{*this, "cb_add", "增加"};
    CommandButton cb_del{*this, "cb_del", "删除"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};

    int l_tag = 0;
    long cur_row = 0;
    long pre_row = 0;
    long newrow1 = 0;
    std::string oldcgwcdw;
    // Sub-unit list: the first seven characters of the parent's code.
    std::string upunitcode;

    // The save of 存储; true when the list was written (or had nothing to write).
    bool cb_save_clicked();

protected:
    enum class Level { First, Sub };
    UnitList(Application& app, const char* className, Level level);

    // Set by the window: its status line and the buttons that open the
    // windows of the chosen unit (disabled while a new row waits).
    void setStatusLine(SingleLineEdit& sle) { status_ = &sle; }
    void setUnitButtons(std::vector<Control*> buttons) { unitButtons_ = std::move(buttons); }
    // Opens a window of the chosen row's unit with code + "%" + name.
    void openForChosenUnit(const std::string& className);

    void open() override;

    std::string name(long row) const;
    std::string code(long row) const;
    // The status line: position cur_row of the list's rows.
    void writeStatus();
    // The save's last check before the write, after the names; false stops
    // the save (the clerk has been told).
    virtual bool checkBeforeWrite() { return true; }
    // The save's write: the list's rows, committed once `beforeCommit`
    // agrees; the database's message when it failed and was rolled back. A
    // window that stores its units through another DataWindow writes that
    // one instead.
    virtual std::optional<std::string> writeUnits(Transaction& t, const std::function<bool()>& beforeCommit);

private:
    bool sub() const { return level_ == Level::Sub; }
    void refreshStatus();
    void focusName(long row);
    // The save refused for a name another unit has: rolled back, the clerk
    // told, the focus on the row's name.
    void nameTaken(long row);
    // The code of the next unit as the committed rows give it ("" after a
    // failed read or when the numbers are used up; the clerk has been told).
    std::string nextCode();
    // Gives a new row whose code another clerk has stored meanwhile the next
    // free one. false, the clerk told, when that fails.
    bool retakeNewCodes();
    // The rows the save must check: new ones and those with a changed name.
    bool nameChanged(long row) const;
    // A failed action: rolled back, and the clerk told.
    void failAction(const std::string& text);
    // Drops the list's pending edits by reading it again, staying on `keep`.
    void discardEdits(const std::string& keep);

    void dw_1_clicked();
    void dw_1_doubleclicked();
    void dw_1_editchanged();
    void ue_rowfucuschanged();
    void cb_loca_clicked();
    void cb_add_clicked();
    void cb_del_clicked();
    void cb_exit_clicked();

    Level level_;
    SingleLineEdit* status_ = nullptr;
    std::vector<Control*> unitButtons_;
};

} // namespace tovu
