// The multi-file submission dialog: writes the report of the statistics
// window that opened it and the extracts of that year's records (main file,
// cooperating units, completing persons, committee members) as five dBASE III
// files into a chosen folder, and packs exactly those five into one archive
// beside them. Nothing else in the folder is read, moved or removed.
#pragma once

#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"
#include "shared/folder_picker.h"

namespace tovu {

class w_tjbb;
class w_save_prompt;

class w_tjbb_sb1 : public Window {
public:
    CommandButton cb_help{*this, "cb_help", "帮助"};
    StaticText st_wcr{*this, "st_wcr", "wcr010.dbf"};
    StaticText st_jdwy{*this, "st_jdwy", "jdwy010.dbf"};
    StaticText st_hzdw{*this, "st_hzdw", "hzdw010.dbf"};
    StaticText st_10{*this, "st_10", "成果完成人名单："};
    StaticText st_9{*this, "st_9", "鉴定委员名单："};
    StaticText st_8{*this, "st_8", "合作单位名单："};
    StaticText st_7{*this, "st_7", "科技成果主文件："};
    StaticText st_6{*this, "st_6", "统计报表文件："};
    dw::DataWindow dw_1{*this, "dw_1", ""};  // carries each record extract in turn
    PictureButton pb_1{*this, "pb_1", "", "foldmark.bmp"};
    StaticText st_tovu{*this, "st_tovu", "tovu010.dbf"};
    StaticText st_tjbb{*this, "st_tjbb", "tjbb010.dbf"};
    StaticText st_3{*this, "st_3", "该文件包中将包含如下文件："};
    StaticText st_arj{*this, "st_arj", "tjbb010.arj"};
    StaticText st_1{*this, "st_1", "本次操作将生成上报文件包："};
    SingleLineEdit sle_dir{*this, "sle_dir"};
    TreeView tv_1{*this, "tv_1"};
    DropDownPictureListBox ddplb_drive{*this, "ddplb_drive"};
    CommandButton cb_close{*this, "cb_close", "退出"};
    CommandButton cb_ok{*this, "cb_ok", "执行"};
    GroupBox gb_2{*this, "gb_2", ""};
    GroupBox gb_1{*this, "gb_1", "请选择上报文件位置："};

    FolderPicker picker{ddplb_drive, tv_1, pb_1, sle_dir, FolderPicker::Edit::Folder};

    std::string l_dqdm;  // the installation's unit code

    explicit w_tjbb_sb1(Application& app);

    void cb_ok_clicked();

protected:
    void open() override;

private:
    // Writes the five files into `folder` (ending in "/") and packs them,
    // naming each file in the prompt; what failed, or "" when all is written.
    std::string writePackage(w_tjbb& report, const std::string& folder, w_save_prompt* prompt);
};

} // namespace tovu
