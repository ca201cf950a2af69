// The detail form of one work unit, one class for both levels: the
// first-level form (w_unit_detail) with four families of ten picker slots
// and three long texts, and the sub-unit form (w_unit_detail_2) with two
// families and two long texts. The slots show the codes of the unit's code
// strings one each; they are filled through the classification tree picker
// and joined back into the code strings when the form is saved.
#pragma once

#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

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
    // One code string shown in the slots s<button>first .. s<button>last.
    struct Family {
        const char* button;   // "xkfl" or "gxjs"
        const char* column;   // the code string
        const char* caption;  // the group's caption
        int first;
        int last;
        std::vector<std::string> kept;  // codes beyond the slots, written back as they were
    };

    void splitCodeStrings(long row);
    void dw_1_itemfocuschanged(long row, const std::string& column);
    void dw_1_itemchanged(const std::string& column, const std::string& text);
    void pick(long row, const std::string& button, int n);
    void cb_2_clicked();

    Level level_;
    std::vector<Family> families_;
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
