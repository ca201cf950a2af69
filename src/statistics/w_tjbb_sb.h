// The submission dialog: writes the statistics window's report as the dBASE
// III file "TJBB" + unit code + ".DBF" into a folder the clerk types or picks
// with the folder picker.
#pragma once

#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"
#include "shared/folder_picker.h"

namespace tovu {

class w_tjbb_sb : public Window {
public:
    CommandButton cb_help{*this, "cb_help", "帮助"};
    StaticText st_6{*this, "st_6", "统计报表文件："};
    PictureButton pb_1{*this, "pb_1", "", "foldmark.bmp"};
    StaticText st_tjbb{*this, "st_tjbb"};
    StaticText st_3{*this, "st_3", "此操作将生成如下文件："};
    SingleLineEdit sle_dir{*this, "sle_dir"};
    TreeView tv_1{*this, "tv_1"};
    DropDownPictureListBox ddplb_drive{*this, "ddplb_drive"};
    CommandButton cb_close{*this, "cb_close", "退出"};
    CommandButton cb_ok{*this, "cb_ok", "执行"};
    GroupBox gb_2{*this, "gb_2"};
    GroupBox gb_1{*this, "gb_1", "请选择上报文件位置："};

    FolderPicker picker{ddplb_drive, tv_1, pb_1, sle_dir, FolderPicker::Edit::Folder};

    std::string l_dqdm;  // the installation's unit code

    explicit w_tjbb_sb(Application& app);

    // The folder typed or picked in `edit`, trimmed and ending in "/" (the edit
    // shows it so); nullopt after telling the clerk it is empty or no folder.
    static std::optional<std::string> checkedFolder(Window& dialog, SingleLineEdit& edit);

    // The installation's unit code, or empty when there is not exactly one
    // (or it is "."): a submission without it would not say whose report it is.
    static std::string submittingUnit(Application& app);

    // The submission file's name for a unit code.
    static std::string fileName(const std::string& unitCode) { return "TJBB" + unitCode + ".DBF"; }

protected:
    void open() override;

private:
    void cb_ok_clicked();
};

} // namespace tovu
