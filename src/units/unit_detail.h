// The detail form of one work unit, one class for both levels: the
// first-level form (w_unit_detail) with four families of ten picker slots
// and three long texts, and the sub-unit form (w_unit_detail_2) with two
// families and two long texts. The slots show the codes of the unit's code
// strings one each; they are filled through the classification tree picker
// and joined back into the code strings when the form is saved.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// The rules of one unit's detail row (d_unitdetail or d_unitdetail_2), for
// every window that shows one: the picker slots filled from the code strings
// and joined back, the pickers and the long-text dialog opened from the
// button and long-text columns, and the enterprise fields cleared for a
// unit that is no enterprise.
class UnitDetailRules {
public:
    enum class Level { First, Sub };
    // How the window marks the unit changed: `written` after a picked code or
    // a long text was written into the row, `emptied` after 放弃 in the
    // picker emptied a slot (`written` when not given).
    struct Marks {
        std::function<void()> written;
        std::function<void()> emptied;
    };
    UnitDetailRules(Window& w, dw::DataWindow& dw, SingleLineEdit& retval, Marks marks, Level level);

    // Fills the slots of `row` from its code strings (no change of the row).
    void split(long row);
    // Joins the slots back into the code strings of `row`; false, the clerk
    // told, when a string would not fit its column.
    bool join(long row);
    // An accepted change of `column` in the current row.
    void itemChanged(const std::string& column, const std::string& text);
    // The current column became `column`: a button column opens its picker,
    // a long-text column the long-text dialog.
    void itemFocusChanged(long row, const std::string& column);
    // The long-text dialog a long-text column opens ("w_unit_filltxt").
    void setTextDialog(std::string className) { textDialog_ = std::move(className); }

private:
    // One code string shown in the slots s<button>first .. s<button>last.
    struct Family {
        const char* button;   // "xkfl" or "gxjs"
        const char* column;   // the code string
        const char* caption;  // the group's caption
        int first;
        int last;
        std::vector<std::string> kept;  // codes beyond the slots, written back as they were
    };

    void pick(long row, const std::string& button, int n);

    Window& w_;
    dw::DataWindow& dw_;
    SingleLineEdit& retval_;
    Marks marks_;
    Level level_;
    std::vector<Family> families_;
    std::string textDialog_ = "w_unit_filltxt";
};

class UnitDetail : public Window {
public:
    SingleLineEdit sle_retval{*this, "sle_retval"};
    CommandButton cb_2{*this, "cb_2", "退出"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    dw::DataWindow dw_1;

    int l_tag = 0;

    // The save of 存储; true when there was nothing to save or it was written.
    bool cb_save_clicked();

protected:
    enum class Level { First, Sub };
    UnitDetail(Application& app, const char* className, const char* title, Level level);

    void open() override;

private:
    void cb_2_clicked();

    UnitDetailRules rules_;
};

class w_unit_detail : public UnitDetail {
public:
    explicit w_unit_detail(Application& app);
};

class w_unit_detail_2 : public UnitDetail {
public:
    explicit w_unit_detail_2(Application& app);
};

} // namespace tovu
