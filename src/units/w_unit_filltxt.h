// The long-text dialog of the unit detail forms: one long text of the unit
// open in a detail form (its introduction, research direction or research
// advantages), edited in a large box and written back into that form's row.
// Opened with a key that names the form and the column.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_unit_filltxt : public Window {
public:
    MultiLineEdit mle_1{*this, "mle_1"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};
    StaticText st_1{*this, "st_1"};

    std::string passval;

    explicit w_unit_filltxt(Application& app);

protected:
    void open() override;

private:
    void cb_1_clicked();
};

} // namespace tovu
