// The child-list form: one of the four child lists of a record (completing
// persons, evaluation committee, cooperating units, patents) edited as a
// grid. Opened with a str_parm naming the list's data object and the record;
// gives no answer.
//
// A save is one transaction: the list's rows, their renumbering and, for
// the patents, the patent figures of the record in tovu commit together or
// not at all. Only after the commit does the form clear its unsaved flag,
// take its caption out of the main window's mandatory-section list and
// hand the patent figures to the open section form (row 1 of its dw_1,
// then its user event "ue_zlqk_saved", which marks the section edited).
#pragma once

#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_multi_input : public Window {
public:
    enum class ListKind { Persons, Committee, Units, Patents, Other };

    SingleLineEdit sle_mc{*this, "sle_mc"};
    StaticText st_2{*this, "st_2", "科技成果名称:"};
    dw::DataWindow dw_1{*this, "dw_1"};
    CommandButton cb_add{*this, "cb_add", "新增"};
    CommandButton cb_del{*this, "cb_del", "删除"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    GroupBox gb_1{*this, "gb_1"};

    int l_tag = 0;
    str_parm lstr_parm;
    long patent_num_ap = 0;
    long patent_num_au = 0;

    explicit w_multi_input(Application& app);

    // The list kind of a list data object's name.
    static ListKind kindOf(const std::string& dataWindow);
    ListKind kind() const { return kindOf(lstr_parm.s_datawindow); }

    // Removes the rows of dw_n that hold nothing but their sequence, key and
    // flags (item_4, item_dqdm, item_191a, item_188).
    void delline(dw::DataWindow& dw_n);
    // Fills the committee's role codes (item_191a, "9" for a role the code
    // table does not know) and sorts by role code, then by sequence.
    void sortbyitem_191();

protected:
    void open() override;
    void cb_add_clicked();
    void cb_del_clicked();
    void cb_save_clicked();
    void cb_help_clicked();
    void cb_exit_clicked();
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);
    void edited();

private:
    // The patent figures of the record as stored in this transaction;
    // nullopt when they could not be read.
    struct PatentFigures {
        long total = 0;
        long applied = 0;
        long granted = 0;
        std::string types;  // "1;", "2;", "3;" of the types present, in order
    };
    std::optional<PatentFigures> readPatentFigures();
    bool writePatentFigures(const PatentFigures& f);
    void patentFiguresToSectionForm(const PatentFigures& f);
    void removeCaptionFromMainWindow();
    bool saveFailed(const std::string& text = "数据存盘失败!");
};

} // namespace tovu
