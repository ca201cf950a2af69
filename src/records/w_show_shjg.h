// The check-result viewer: shows a report file line by line and prints it.
// Opened with the report's file name; with none it shows the statistics
// audit report "tjbbshjg.txt" of the current folder.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_show_shjg : public Window {
public:
    CommandButton cb_exit{*this, "cb_exit", "返回"};
    dw::DataWindow dw_1{*this, "dw_1", "d_show_shjg"};
    CommandButton cb_print{*this, "cb_print", "打印"};

    explicit w_show_shjg(Application& app);

    // The file shown.
    const std::string& file() const { return file_; }

protected:
    void open() override;
    void cb_print_clicked();

private:
    std::string file_;
};

} // namespace tovu
