// The submission dialog: writes the statistics window's report as the dBASE
// III file "TJBB" + unit code + ".DBF" into a folder the clerk chooses.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_tjbb_sb : public Window {
public:
    StaticText st_1{*this, "st_1", "上报文件存放目录："};
    SingleLineEdit sle_dir{*this, "sle_dir"};
    CommandButton cb_dir{*this, "cb_dir", "选择目录..."};
    StaticText st_file{*this, "st_file"};
    CommandButton cb_save{*this, "cb_save", "生成上报数据库"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};

    std::string l_dqdm;  // the installation's unit code

    explicit w_tjbb_sb(Application& app);

    // The submission file's name for a unit code.
    static std::string fileName(const std::string& unitCode) { return "TJBB" + unitCode + ".DBF"; }

protected:
    void open() override;

private:
    void cb_save_clicked();
};

} // namespace tovu
