// The long-text dialog of the unit detail forms: one long text of the unit
// open in a detail form (its introduction, research direction or research
// advantages), edited in a large box and written back into that form's row.
// Opened with the row it edits (UnitTextTarget), or with a key that names
// a detail form and the column.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

namespace dw {
class DataWindow;
}

// The long text a window asks the dialog to edit: the key that gives the
// prompt, the DataWindow, row and column of the text, and how the window
// marks the unit changed when the text is written (as typing there does).
struct UnitTextTarget {
    std::string key;
    dw::DataWindow* dw = nullptr;
    long row = 0;
    std::string column;
    std::function<void()> written;
};

class w_unit_filltxt : public Window {
public:
    MultiLineEdit mle_1{*this, "mle_1"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};
    StaticText st_1{*this, "st_1"};

    std::string passval;

    explicit w_unit_filltxt(Application& app);

protected:
    w_unit_filltxt(Application& app, const char* className);
    void open() override;

private:
    void cb_1_clicked();

    std::optional<UnitTextTarget> target_;
};

} // namespace tovu
