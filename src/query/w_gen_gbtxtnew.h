// The bulletin writer: turns the current result list of the query window
// into the achievement bulletin, a GBK text file with CR LF line ends, one
// block per listed record (a centred title and a line or wrapped paragraph
// per stored bulletin item of table gbitem). The file name is typed or built
// with the folder picker.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"
#include "shared/code_names.h"
#include "shared/folder_picker.h"

namespace tovu {

namespace files {
class LineFile;
}
class w_query;

class w_gen_gbtxtnew : public Window {
public:
    StaticText st_1{*this, "st_1", "按下列数据项生成公报文件："};
    dw::DataWindow dw_2{*this, "dw_2", "d_fields_selected_gbitem"};
    SingleLineEdit sle_dir{*this, "sle_dir"};
    CommandButton cb_1{*this, "cb_1", "执行"};
    CommandButton cb_2{*this, "cb_2", "退出"};
    PictureButton pb_1{*this, "pb_1", "", "foldmark.bmp"};
    SingleLineEdit sle_filename{*this, "sle_filename"};
    TreeView tv_1{*this, "tv_1"};
    DropDownPictureListBox ddplb_drive{*this, "ddplb_drive"};
    StaticText st_curr_path{*this, "st_curr_path", "none"};
    GroupBox gb_1{*this, "gb_1", "请输入要生成的成果公报文件名："};

    FolderPicker picker{ddplb_drive, tv_1, pb_1, sle_filename};

    explicit w_gen_gbtxtnew(Application& app);

    void cb_1_clicked();

    // The lines of a paragraph: at most 85 GBK bytes each, 84 unless a
    // two-byte character would straddle the 84th byte, never splitting one.
    static std::vector<std::string> wf_write_multi_lines(const std::string& btext);
    // 1 when the GBK bytes hold an odd number of single-byte characters
    // (lead bytes 0x81 to 0xFE begin a two-byte character), else 0.
    static int wf_chkodd(const std::string& gbk);
    // The title line of an achievement name.
    static std::string titleLine(const std::string& name);

protected:
    void open() override;

private:
    // Writes the block of row `r` of the list; throws on a failed write.
    void writeBlock(files::LineFile& f, dw::DataWindow& list, long r);
    void writeItem(files::LineFile& f, dw::DataWindow& list, long r, const std::string& zddm,
                   const std::string& zbmc);
    std::string childList(const std::string& zddm, const Value& key4, const Value& dqdm);
    std::string unitLine(const std::string& dqdm);
    std::string decoded(const std::string& zddm, const std::string& value);

    // The code names of the run: each code list read once.
    std::optional<CodeNames> names_;
};

} // namespace tovu
